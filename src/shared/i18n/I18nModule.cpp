#include "shared/i18n/I18nModule.h"

#include "platform/RegistryStore.h"
#include "shared/config/ProgramConfig.h"
#include "shared/core/ProgramPaths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <utility>

namespace vantorel {

TI18nModule *I18nModule = nullptr;

namespace {

const char *const ButtonProperty = "vantorelButton";

struct TButtonText {
  const char *English;
  QMessageBox::ButtonRole Role;
};

TButtonText ButtonText(TMsgDlgBtn button) {
  switch (button) {
  case TMsgDlgBtn::Yes: return {"Yes", QMessageBox::YesRole};
  case TMsgDlgBtn::No: return {"No", QMessageBox::NoRole};
  case TMsgDlgBtn::OK: return {"OK", QMessageBox::AcceptRole};
  case TMsgDlgBtn::Cancel: return {"Cancel", QMessageBox::RejectRole};
  case TMsgDlgBtn::Abort: return {"Abort", QMessageBox::RejectRole};
  case TMsgDlgBtn::Retry: return {"Retry", QMessageBox::AcceptRole};
  case TMsgDlgBtn::Ignore: return {"Ignore", QMessageBox::AcceptRole};
  case TMsgDlgBtn::All: return {"All", QMessageBox::YesRole};
  case TMsgDlgBtn::NoToAll: return {"No to All", QMessageBox::NoRole};
  case TMsgDlgBtn::YesToAll: return {"Yes to All", QMessageBox::YesRole};
  case TMsgDlgBtn::Help: return {"Help", QMessageBox::HelpRole};
  case TMsgDlgBtn::Close: return {"Close", QMessageBox::RejectRole};
  }
  return {"OK", QMessageBox::AcceptRole};
}

QMessageBox::Icon Icon(TMsgDlgType kind) {
  switch (kind) {
  case TMsgDlgType::Warning: return QMessageBox::Warning;
  case TMsgDlgType::Error: return QMessageBox::Critical;
  case TMsgDlgType::Information: return QMessageBox::Information;
  case TMsgDlgType::Confirmation: return QMessageBox::Question;
  case TMsgDlgType::Custom: return QMessageBox::NoIcon;
  }
  return QMessageBox::NoIcon;
}

} // namespace

TI18nModule::TI18nModule(TProgramConfig &config) : TI18nModule(config, platform::TRegistryStore()) {}

TI18nModule::TI18nModule(TProgramConfig &config, const platform::TRegistryStore &registry) {
  if (config.Behaviour.ExecCount == 0) {
    const QString installerLanguage = ReadInstallerLanguage(registry);
    if (!installerLanguage.isEmpty())
      config.GUI.Language = installerLanguage;
  }
  LoadCatalog(TProgramPaths::GetProgramI18nFile(), config.GUI.Language);
  FPreviousGlobal = std::exchange(I18nModule, this);
}

TI18nModule::~TI18nModule() {
  if (I18nModule == this)
    I18nModule = FPreviousGlobal;
}

// The installer records the language the user picked; a value of another type counts as none.
QString TI18nModule::ReadInstallerLanguage(const platform::TRegistryStore &registry) {
  return registry.ReadString(QStringLiteral("Software\\Keldane\\Vantorel\\Options"), QStringLiteral("Language"))
      .value_or(QString());
}

// A missing or unreadable catalog, or a culture it does not list, leaves the texts in English.
void TI18nModule::LoadCatalog(const QString &filePath, const QString &culture) {
  QFile file(filePath);
  if (!file.open(QIODevice::ReadOnly))
    return;
  const QJsonObject catalog = QJsonDocument::fromJson(file.readAll()).object();
  for (const QJsonValue name : catalog.value(QStringLiteral("Cultures")).toArray())
    if (name.toString().compare(culture, Qt::CaseInsensitive) == 0)
      FCulture = name.toString();
  if (FCulture.isEmpty())
    return;
  const QJsonObject texts = catalog.value(QStringLiteral("Texts")).toObject();
  for (auto text = texts.begin(); text != texts.end(); ++text) {
    const QString translation = text.value().toObject().value(FCulture).toString();
    if (!translation.isEmpty())
      FTranslations.insert(text.key(), translation);
  }
}

QString TI18nModule::Translate(const QString &english) const { return FTranslations.value(english, english); }

QString TI18nModule::Tr(const QString &english) {
  return I18nModule != nullptr ? I18nModule->Translate(english) : english;
}

// Without a display (a console program, or Qt's offscreen and minimal platforms) nobody can answer a box.
bool TI18nModule::HasDisplay() {
  if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
    return false;
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void TI18nModule::ShowMessage(const QString &text) const {
  Show(text, TMsgDlgType::Information, {TMsgDlgBtn::OK}, TMsgDlgBtn::OK);
}

void TI18nModule::ShowWarning(const QString &text) const {
  Show(text, TMsgDlgType::Warning, {TMsgDlgBtn::OK}, TMsgDlgBtn::OK);
}

void TI18nModule::ShowError(const QString &text) const { Show(text, TMsgDlgType::Error, {TMsgDlgBtn::OK}, TMsgDlgBtn::OK); }

bool TI18nModule::Confirm(const QString &text, TMsgDlgBtn defaultButton) const {
  return Show(text, TMsgDlgType::Confirmation, {TMsgDlgBtn::Yes, TMsgDlgBtn::No}, defaultButton) == TMsgDlgBtn::Yes;
}

// A box closed without a button answers Cancel.
TMsgDlgBtn TI18nModule::Show(const QString &text, TMsgDlgType kind, const std::vector<TMsgDlgBtn> &buttons,
                             TMsgDlgBtn defaultButton) const {
  if (!HasDisplay()) {
    std::fprintf(stderr, "%s: %s\n", qUtf8Printable(Caption(kind)), qUtf8Printable(text));
    std::fflush(stderr);
    return defaultButton;
  }
  const std::unique_ptr<QMessageBox> box = CreateMessageBox(text, kind, buttons, defaultButton);
  box->exec();
  const QAbstractButton *clicked = box->clickedButton();
  return clicked ? static_cast<TMsgDlgBtn>(clicked->property(ButtonProperty).toInt()) : TMsgDlgBtn::Cancel;
}

std::unique_ptr<QMessageBox> TI18nModule::CreateMessageBox(const QString &text, TMsgDlgType kind,
                                                           const std::vector<TMsgDlgBtn> &buttons,
                                                           TMsgDlgBtn defaultButton) const {
  auto box = std::make_unique<QMessageBox>(Icon(kind), Caption(kind), text, QMessageBox::NoButton,
                                           QApplication::activeWindow());
  box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  for (const TMsgDlgBtn button : buttons) {
    const TButtonText caption = ButtonText(button);
    QAbstractButton *added = box->addButton(Translate(QString::fromLatin1(caption.English)), caption.Role);
    added->setProperty(ButtonProperty, static_cast<int>(button));
    if (button == defaultButton)
      box->setDefaultButton(qobject_cast<QPushButton *>(added));
  }
  return box;
}

QString TI18nModule::Caption(TMsgDlgType kind) const {
  switch (kind) {
  case TMsgDlgType::Warning: return Translate(QStringLiteral("Warning"));
  case TMsgDlgType::Error: return Translate(QStringLiteral("Error"));
  case TMsgDlgType::Information: return Translate(QStringLiteral("Information"));
  case TMsgDlgType::Confirmation: return Translate(QStringLiteral("Confirmation"));
  case TMsgDlgType::Custom: break;
  }
  return QCoreApplication::applicationName();
}

} // namespace vantorel
