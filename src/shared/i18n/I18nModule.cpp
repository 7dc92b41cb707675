/*
 * Loads the translation catalog for the configured culture into a table from English text to
 * translated text, publishes the module through the global I18nModule pointer, and installs a
 * toolkit translator that answers from the same table. The message and input dialogs translate
 * their captions and button captions through Translate and hand the box to TMessageDialog. The
 * installer's language may replace the configured one before the catalog loads. The destructor
 * removes the translator and restores the previous global only while this module is still the
 * global one.
 */
#include "shared/i18n/I18nModule.h"

#include "platform/RegistryStore.h"
#include "shared/config/ProgramConfig.h"
#include "shared/core/ProgramPaths.h"
#include "shared/core/Product.h"

#include <QApplication>
#include <QFile>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QTranslator>

#include <utility>

namespace vantorel {

// Null while no module lives; Tr then returns the English text unchanged.
TI18nModule *I18nModule = nullptr;

namespace {

// The catalog's source texts of the button captions.
const char *ButtonText(TMsgDlgBtn button) {
  // These English captions are the catalog's keys for the buttons; the final return covers values
  // outside the listed kinds.
  switch (button) {
  case TMsgDlgBtn::Yes: return "Yes";
  case TMsgDlgBtn::No: return "No";
  case TMsgDlgBtn::OK: return "OK";
  case TMsgDlgBtn::Cancel: return "Cancel";
  case TMsgDlgBtn::Abort: return "Abort";
  case TMsgDlgBtn::Retry: return "Retry";
  case TMsgDlgBtn::Ignore: return "Ignore";
  case TMsgDlgBtn::All: return "All";
  case TMsgDlgBtn::NoToAll: return "No to All";
  case TMsgDlgBtn::YesToAll: return "Yes to All";
  case TMsgDlgBtn::Help: return "Help";
  case TMsgDlgBtn::Close: return "Close";
  }
  return "OK";
}

// Answers the toolkit's own texts from the catalog by their English text; the toolkit keeps its English where the
// catalog has none.
class TCatalogTranslator : public QTranslator {
public:
  explicit TCatalogTranslator(const TI18nModule &module) : FModule(module) {}
  // Context and disambiguation are ignored, so one English text has one translation everywhere; an
  // empty result tells the toolkit to keep its own text.
  QString translate(const char *, const char *sourceText, const char *, int) const override {
    const QString english = QString::fromUtf8(sourceText);
    const QString text = FModule.Translate(english);
    return text == english ? QString() : text;
  }
  bool isEmpty() const override { return false; }

private:
  // The module owns this translator through FToolkitTranslator and removes it in its destructor,
  // so the reference does not outlive the module.
  const TI18nModule &FModule;
};

} // namespace

// Reads the installer's choice from the program's registry file; the other constructor takes any
// store.
TI18nModule::TI18nModule(TProgramConfig &config)
    : TI18nModule(config, platform::TRegistryStore(TProgramPaths::GetRegistryFilePath())) {}

TI18nModule::TI18nModule(TProgramConfig &config, const platform::TRegistryStore &registry) {
  // Only the first run takes the installer's language; later runs keep whatever the user
  // configured since.
  if (config.Behaviour.ExecCount == 0) {
    const QString installerLanguage = ReadInstallerLanguage(registry);
    if (!installerLanguage.isEmpty())
      config.GUI.Language = installerLanguage;
  }
  // Loaded after the possible override, so the catalog follows the installer's language on the
  // first run.
  LoadCatalog(TProgramPaths::GetProgramI18nFile(), config.GUI.Language);
  // Keeps the former global so the destructor can put it back when modules are nested.
  FPreviousGlobal = std::exchange(I18nModule, this);
  // With no application object or no translations, no translator is installed, and the destructor
  // skips its removal.
  if (QCoreApplication::instance() != nullptr && !FTranslations.isEmpty()) {
    FToolkitTranslator = std::make_unique<TCatalogTranslator>(*this);
    QCoreApplication::installTranslator(FToolkitTranslator.get());
  }
}

TI18nModule::~TI18nModule() {
  if (FToolkitTranslator && QCoreApplication::instance() != nullptr)
    QCoreApplication::removeTranslator(FToolkitTranslator.get());
  // A module created later still holds the global, so it is left in place.
  if (I18nModule == this)
    I18nModule = FPreviousGlobal;
}

// The installer records the language the user picked; a value of another type counts as none.
QString TI18nModule::ReadInstallerLanguage(const platform::TRegistryStore &registry) {
  // A missing value or one of another type gives an empty string, which the constructor treats as
  // no installer language.
  return registry.ReadString(TProduct::RegistryKey() + QStringLiteral("\\Options"), QStringLiteral("Language"))
      .value_or(QString());
}

// A missing or unreadable catalog, or a culture it does not list, leaves the texts in English.
void TI18nModule::LoadCatalog(const QString &filePath, const QString &culture) {
  QFile file(filePath);
  if (!file.open(QIODevice::ReadOnly))
    return;
  // Text that is not a JSON object gives an empty object, hence no cultures and English texts.
  const QJsonObject catalog = QJsonDocument::fromJson(file.readAll()).object();
  // Matched without regard to case, but FCulture takes the catalog's spelling: a configured
  // "DE-de" yields "de-DE"; with several matches the last one is kept.
  for (const QJsonValue name : catalog.value(QStringLiteral("Cultures")).toArray())
    if (name.toString().compare(culture, Qt::CaseInsensitive) == 0)
      FCulture = name.toString();
  if (FCulture.isEmpty())
    return;
  const QJsonObject texts = catalog.value(QStringLiteral("Texts")).toObject();
  for (auto text = texts.begin(); text != texts.end(); ++text) {
    // Expects each text as an object keyed by culture name; an empty or missing translation is
    // skipped so Translate falls back to English.
    const QString translation = text.value().toObject().value(FCulture).toString();
    if (!translation.isEmpty())
      FTranslations.insert(text.key(), translation);
  }
}

QString TI18nModule::Translate(const QString &english) const { return FTranslations.value(english, english); }

QString TI18nModule::Tr(const QString &english) {
  return I18nModule != nullptr ? I18nModule->Translate(english) : english;
}

QString Tr(const char *english) { return TI18nModule::Tr(QString::fromUtf8(english)); }

void TI18nModule::ShowMessage(const QString &text) const {
  Show(text, TMsgDlgType::Information, {TMsgDlgBtn::OK}, TMsgDlgBtn::OK);
}

void TI18nModule::ShowWarning(const QString &text) const {
  Show(text, TMsgDlgType::Warning, {TMsgDlgBtn::OK}, TMsgDlgBtn::OK);
}

void TI18nModule::ShowError(const QString &text) const {
  Show(text, TMsgDlgType::Error, {TMsgDlgBtn::OK}, TMsgDlgBtn::OK);
}

bool TI18nModule::Confirm(const QString &text, TMsgDlgBtn defaultButton) const {
  // Without a display the default button is the answer, so Confirm(text, TMsgDlgBtn::Yes) returns
  // true there.
  return Show(text, TMsgDlgType::Confirmation, {TMsgDlgBtn::Yes, TMsgDlgBtn::No}, defaultButton) == TMsgDlgBtn::Yes;
}

TMsgDlgBtn TI18nModule::Show(const QString &text, TMsgDlgType kind, const TMsgDlgButtons &buttons,
                             TMsgDlgBtn defaultButton) const {
  return TMessageDialog::Execute(MessageParams(text, kind, buttons, defaultButton));
}

std::unique_ptr<QMessageBox> TI18nModule::CreateMessageBox(const QString &text, TMsgDlgType kind,
                                                           const TMsgDlgButtons &buttons,
                                                           TMsgDlgBtn defaultButton) const {
  return TMessageDialog::Create(MessageParams(text, kind, buttons, defaultButton));
}

// The boxes stay on top so that they never hide behind the program's other windows.
TMessageDlgParams TI18nModule::MessageParams(const QString &text, TMsgDlgType kind, const TMsgDlgButtons &buttons,
                                             TMsgDlgBtn defaultButton) const {
  // Captions are appended in the set's order, the same order TMessageDialog::Create walks the
  // buttons, so the n-th caption lands on the n-th button.
  TMessageDlgParams params{.Text = text, .Type = kind, .Buttons = buttons, .Caption = Caption(kind)};
  for (const TMsgDlgBtn button : buttons)
    params.ButtonCaptions.append(Translate(QString::fromLatin1(ButtonText(button))));
  // Always set here, so on a headless run this button is the answer, never the closing one.
  params.DefaultButton = defaultButton;
  params.StayOnTop = true;
  return params;
}

bool TI18nModule::InputQuery(const QString &caption, const QString &prompt, QString &value) const {
  // Offscreen and minimal platforms count as no display; value stays unchanged and false is
  // returned.
  if (!TMessageDialog::HasDisplay(TDisplayRule::VisiblePlatform)) {
    TMessageDialog::WriteToStandardError(caption, prompt);
    return false;
  }
  const std::unique_ptr<QInputDialog> dialog = CreateInputDialog(caption, prompt, value);
  return RunInputDialog(*dialog, value);
}

std::unique_ptr<QInputDialog> TI18nModule::CreateInputDialog(const QString &caption, const QString &prompt,
                                                             const QString &value) const {
  // With no active window the dialog has no parent.
  auto dialog = std::make_unique<QInputDialog>(QApplication::activeWindow(), Qt::WindowStaysOnTopHint);
  dialog->setWindowTitle(caption);
  dialog->setLabelText(prompt);
  dialog->setTextValue(value);
  dialog->setOkButtonText(Translate(QString::fromLatin1(ButtonText(TMsgDlgBtn::OK))));
  dialog->setCancelButtonText(Translate(QString::fromLatin1(ButtonText(TMsgDlgBtn::Cancel))));
  return dialog;
}

bool TI18nModule::RunInputDialog(QInputDialog &dialog, QString &value) {
  if (dialog.exec() != QDialog::Accepted)
    return false;
  // Value is written only on acceptance, so a cancelled dialog leaves the caller's text as it was.
  value = dialog.textValue();
  return true;
}

QString TI18nModule::Caption(TMsgDlgType kind) const {
  switch (kind) {
  case TMsgDlgType::Warning: return Translate(QStringLiteral("Warning"));
  case TMsgDlgType::Error: return Translate(QStringLiteral("Error"));
  case TMsgDlgType::Information: return Translate(QStringLiteral("Information"));
  case TMsgDlgType::Confirmation: return Translate(QStringLiteral("Confirmation"));
  case TMsgDlgType::Custom: break;
  }
  // Custom boxes, and any other value, are captioned with the application's name.
  return QCoreApplication::applicationName();
}

} // namespace vantorel
