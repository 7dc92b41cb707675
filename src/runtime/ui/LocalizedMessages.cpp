#include "runtime/ui/LocalizedMessages.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLocale>
#include <QMessageBox>
#include <QRegularExpression>
#include <QPushButton>
#include <array>
#include <cstdio>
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

const char *const ButtonKindProperty = "vantorelButtonKind";

QMessageBox::Icon DialogIcon(TMsgDlgType DlgType) {
  switch (DlgType) {
  case TMsgDlgType::mtWarning:
    return QMessageBox::Warning;
  case TMsgDlgType::mtError:
    return QMessageBox::Critical;
  case TMsgDlgType::mtInformation:
    return QMessageBox::Information;
  case TMsgDlgType::mtConfirmation:
    return QMessageBox::Question;
  case TMsgDlgType::mtCustom:
    break;
  }
  return QMessageBox::NoIcon;
}

QDialogButtonBox::StandardButton StandardButton(TMsgDlgBtn Kind) {
  switch (Kind) {
  case TMsgDlgBtn::mbYes:
    return QDialogButtonBox::Yes;
  case TMsgDlgBtn::mbNo:
    return QDialogButtonBox::No;
  case TMsgDlgBtn::mbOK:
    return QDialogButtonBox::Ok;
  case TMsgDlgBtn::mbCancel:
    return QDialogButtonBox::Cancel;
  case TMsgDlgBtn::mbAbort:
    return QDialogButtonBox::Abort;
  case TMsgDlgBtn::mbRetry:
    return QDialogButtonBox::Retry;
  case TMsgDlgBtn::mbIgnore:
    return QDialogButtonBox::Ignore;
  case TMsgDlgBtn::mbAll:
    return QDialogButtonBox::NoButton; // the toolkit has no plain "All"
  case TMsgDlgBtn::mbNoToAll:
    return QDialogButtonBox::NoToAll;
  case TMsgDlgBtn::mbYesToAll:
    return QDialogButtonBox::YesToAll;
  case TMsgDlgBtn::mbHelp:
    return QDialogButtonBox::Help;
  case TMsgDlgBtn::mbClose:
    break;
  }
  return QDialogButtonBox::Close;
}

// The toolkit's own caption of a standard button, in the toolkit's language.
QString StandardCaption(TMsgDlgBtn Kind) {
  if (StandardButton(Kind) == QDialogButtonBox::NoButton)
    return QStringLiteral("&All");
  QDialogButtonBox box(StandardButton(Kind));
  return box.buttons().constFirst()->text();
}

// The result of a dialog closed without one of its buttons.
TMsgDlgBtn EscapeKind(const TMsgDlgButtons &Buttons) {
  for (TMsgDlgBtn kind : {TMsgDlgBtn::mbCancel, TMsgDlgBtn::mbNo})
    if (Buttons.contains(kind))
      return kind;
  return Buttons.empty() ? TMsgDlgBtn::mbCancel : *Buttons.begin();
}

void WriteToStandardError(const QString &Msg, const QString &Caption) {
  const QByteArray text = (Caption.isEmpty() ? Msg : Caption + QStringLiteral(": ") + Msg).toLocal8Bit() + '\n';
  std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
  std::fflush(stderr);
}

} // namespace

QString GetUserLanguage() {
  const QStringList languages = QLocale().uiLanguages();
  if (languages.isEmpty())
    return QString();
  return languages.constFirst().split(QRegularExpression(QStringLiteral("[-_]"))).constFirst();
}

QString GetLocalizedMessage(int MessageIndex) {
  if (MessageIndex < 0 || MessageIndex >= int(EnglishMessages.size()))
    throw std::out_of_range("MessageIndex is out of range!");
  const QString language = GetUserLanguage();
  for (const TMessageTable &table : OtherMessages)
    if (QStringView(table[0]) == language)
      return QString::fromUtf16(table[size_t(MessageIndex)]);
  return QString::fromUtf16(EnglishMessages[size_t(MessageIndex)]);
}

std::unique_ptr<QMessageBox> CreateLocalizedMessageDlg(const QString &Msg, TMsgDlgType DlgType,
                                                       const TMsgDlgButtons &Buttons,
                                                       const QStringList &ButtonCaptions, const QString &Caption) {
  auto dialog = std::make_unique<QMessageBox>(DialogIcon(DlgType), Caption, Msg);
  qsizetype number = 0;
  for (TMsgDlgBtn kind : Buttons) {
    const QString caption = number < ButtonCaptions.size() ? ButtonCaptions[number] : StandardCaption(kind);
    // One role for all keeps the buttons in the order of their kinds whatever the desktop's button layout.
    QPushButton *button = dialog->addButton(caption, QMessageBox::ActionRole);
    button->setProperty(ButtonKindProperty, int(kind));
    ++number;
  }
  const TMsgDlgBtn escape = EscapeKind(Buttons);
  for (QAbstractButton *button : dialog->buttons())
    if (button->property(ButtonKindProperty).toInt() == int(escape))
      dialog->setEscapeButton(button);
  return dialog;
}

TMsgDlgBtn LocalizedMessageDlg(const QString &Msg, TMsgDlgType DlgType, const TMsgDlgButtons &Buttons,
                               const QStringList &ButtonCaptions, const QString &Caption) {
  if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
    WriteToStandardError(Msg, Caption);
    return EscapeKind(Buttons);
  }
  const std::unique_ptr<QMessageBox> dialog = CreateLocalizedMessageDlg(Msg, DlgType, Buttons, ButtonCaptions, Caption);
  dialog->exec();
  const QAbstractButton *clicked = dialog->clickedButton();
  const QVariant kind = clicked ? clicked->property(ButtonKindProperty) : QVariant();
  return kind.isValid() ? TMsgDlgBtn(kind.toInt()) : EscapeKind(Buttons);
}

} // namespace vantorel::runtime
