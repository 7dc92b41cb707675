/*
 * Keeps the runtime's early texts as fixed tables of ten UTF-16 strings: one English table, and
 * five more that name their language code in entry 0. GetUserLanguage cuts the locale's first
 * interface language down to its primary subtag. GetLocalizedMessage checks the index, then
 * returns the string from the first table whose code equals that subtag, or the English string
 * when none does. LocalizedMessageDlg only forwards its text, type, buttons and captions to
 * TMessageDialog, with the display rule fixed to the widget-application one. Every table has the
 * same array type, so an index that is valid for English is valid for all of them.
 */
#include "runtime/ui/LocalizedMessages.h"

#include <QLocale>
#include <QRegularExpression>
#include <array>
#include <stdexcept>

namespace vantorel::runtime {

namespace {

using TMessageTable = std::array<const char16_t *, 10>;

// Used for every language without a table of its own.
constexpr TMessageTable EnglishMessages = {
    u"en",
    u"Error",
    u"Confirm",
    u"Accept",
    u"Cancel",
    u"This is not a valid Windows application.",
    u"The Microsoft WebView2 runtime is required to run this application. This application cannot continue and "
    u"will be closed now.",
    u"The Microsoft WebView2 runtime is required to run this application. Do you want to install it now?",
    u"This application cannot continue and will be closed now.",
    u"You cancel the installation of Microsoft WebView2 runtime, This application cannot continue and will be "
    u"closed now.",
};

// Searched in this order by their language code (entry 0).
constexpr std::array<TMessageTable, 5> OtherMessages = {{
    {
        u"es",
        u"Error",
        u"Confirmar",
        u"Aceptar",
        u"Cancelar",
        u"Esta no es una aplicación de Windows válida.",
        u"El Microsoft WebView2 runtime es necesario para esta aplicación. Esta aplicación no puede continuar y se "
        u"cerrará ahora.",
        u"El Microsoft WebView2 runtime es necesario para esta aplicación. ¿Quiere instalarlo ahora?",
        u"Esta aplicación no puede continuar y se cerrará ahora.",
        u"Ha cancelado la instalación de Microsoft WebView2 runtime. Esta aplicación no puede continuar y se cerrará "
        u"ahora.",
    },
    {
        u"it",
        u"Errore",
        u"Confermare",
        u"Accettare",
        u"Annulla",
        u"Questa non è un'applicazione Windows valida.",
        u"Il runtime di Microsoft WebView2 è necessario per eseguire questa applicazione. Questa applicazione non "
        u"può continuare e verrà chiusa ora.",
        u"Il runtime di Microsoft WebView2 è necessario per eseguire questa applicazione. Vuoi installarlo ora?",
        u"Questa applicazione non può continuare e verrà chiusa ora.",
        u"Annulla l'installazione del runtime di Microsoft WebView2, questa applicazione non può continuare e verrà "
        u"chiusa ora.",
    },
    {
        u"de",
        u"Error",
        u"Bestätigen",
        u"Akzeptieren",
        u"Stornieren",
        u"Dies ist keine gültige Windows-Anwendung.",
        u"Die Microsoft WebView2-Laufzeit ist erforderlich, um diese Anwendung auszuführen. Diese Anwendung kann "
        u"nicht fortgesetzt werden und wird jetzt geschlossen.",
        u"Die Microsoft WebView2-Laufzeit ist erforderlich, um diese Anwendung auszuführen. Möchten Sie es jetzt "
        u"installieren?",
        u"Diese Anwendung kann nicht fortgesetzt werden und wird jetzt geschlossen.",
        u"Sie brechen die Installation der Microsoft WebView2-Laufzeit ab. Diese Anwendung kann nicht fortgesetzt "
        u"werden und wird jetzt geschlossen.",
    },
    {
        u"fr",
        u"Erreur",
        u"Confirmer",
        u"J'accepte",
        u"Annuler",
        u"Ce n'est pas une application Windows valide.",
        u"Le runtime Microsoft WebView2 est requis pour exécuter cette application. Cette application ne peut pas "
        u"continuer et sera fermée maintenant.",
        u"Le runtime Microsoft WebView2 est requis pour exécuter cette application. Voulez-vous l'installer "
        u"maintenant?",
        u"Cette application ne peut pas continuer et sera fermée maintenant.",
        u"Vous annulez l'installation du runtime Microsoft WebView2. Cette application ne peut pas continuer et sera "
        u"fermée maintenant.",
    },
    {
        u"zh",
        u"错误",
        u"确认",
        u"接受",
        u"取消",
        u"这不是有效的Windows应用程序。",
        u"运行此应用程序需要Microsoft WebView2运行时。 该应用程序无法继续，将立即关闭。",
        u"运行此应用程序需要Microsoft WebView2运行时。 您要立即安装吗？",
        u"此应用程序无法继续，将立即关闭。",
        u"您取消了Microsoft WebView2运行时的安装，此应用程序无法继续，将立即关闭。",
    },
}};

} // namespace

// uiLanguages lists languages in order of preference, so only the most preferred one counts.
QString GetUserLanguage() {
  const QStringList languages = QLocale().uiLanguages();
  // The empty string matches no table's code, so a locale that reports no languages gets English.
  if (languages.isEmpty())
    return QString();
  // Splitting on "-" or "_" keeps the part before the region: "de-DE" gives "de" and "zh_CN" gives
  // "zh". "pt-BR" gives "pt", which has no table.
  return languages.constFirst().split(QRegularExpression(QStringLiteral("[-_]"))).constFirst();
}

QString GetLocalizedMessage(int MessageIndex) {
  // Checked against the English table's size (10); the other tables share its type and so the same
  // bounds.
  if (MessageIndex < 0 || MessageIndex >= int(EnglishMessages.size()))
    throw std::out_of_range("MessageIndex is out of range!");
  const QString language = GetUserLanguage();
  // The comparison is exact and case-sensitive. A code found in no table, such as "pt", leaves the
  // loop and takes the English text.
  for (const TMessageTable &table : OtherMessages)
    if (QStringView(table[0]) == language)
      return QString::fromUtf16(table[size_t(MessageIndex)]);
  // The fallback also covers the language-code entry: index 0 gives "en" whenever no other table
  // matched.
  return QString::fromUtf16(EnglishMessages[size_t(MessageIndex)]);
}

// The caption is passed through as given; nothing here localizes it or the button captions.
TMsgDlgBtn LocalizedMessageDlg(const QString &Msg, TMsgDlgType DlgType, const TMsgDlgButtons &Buttons,
                               const QStringList &ButtonCaptions, const QString &Caption) {
  return TMessageDialog::Execute({.Text = Msg,
                                  .Type = DlgType,
                                  .Buttons = Buttons,
                                  .Caption = Caption,
                                  .ButtonCaptions = ButtonCaptions,
                                  .DisplayRule = TDisplayRule::WidgetApplication});
}

} // namespace vantorel::runtime
