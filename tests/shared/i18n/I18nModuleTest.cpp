/*
 * Tests the translation module against a registry kept in a JSON file and a settings file, both in
 * a temporary folder, with the program folder pointed at the distribution tree so the installed
 * catalog and flag images are read. Each test builds a TProgramConfig, passes it and the registry
 * to a TI18nModule, and checks four things. These are the language the module settles on, the
 * texts it translates, the flag files it finds, and the dialogs it builds. When there is no
 * display, it checks the lines written to standard error instead.
 */
#include "shared/i18n/I18nModule.h"

#include "platform/RegistryStore.h"
#include "shared/config/ProgramConfig.h"
#include "shared/core/ProgramPaths.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace vantorel;
using vantorel::platform::TRegistryStore;
using vantorel::platform::TRegistryValue;
using vantorel::test::DistDir;
using vantorel::test::WriteAll;

namespace {

// Key under which the installer leaves its Language value; the module reads it only on a first
// run.
const QString OptionsKey = QStringLiteral("Software\\Keldane\\Vantorel\\Options");

class I18nModuleTest : public ::testing::Test {
protected:
  // The program folder decides where the catalog and the flags are looked up; one test points it
  // elsewhere for itself.
  void SetUp() override { TProgramPaths::SetProgramDirPath(DistDir()); }
  void TearDown() override { TProgramPaths::SetProgramDirPath(QString()); }

  QString ConfigPath() const { return Dir.filePath(QStringLiteral("General.xml")); }

  // Declared before Registry because members are built in declaration order, and Registry's file
  // path is taken from this folder.
  QTemporaryDir Dir;
  // The store lives in a file inside the fresh folder, so each test starts with no key at all.
  TRegistryStore Registry{Dir.filePath(QStringLiteral("registry.json"))};
};

} // namespace

TEST_F(I18nModuleTest, TheFirstRunTakesTheInstallersLanguage) {
  // Language is what ends up in the configuration, Culture what the module reports and Yes the
  // translation of "Yes". A culture named in other letter case is kept as written in the
  // configuration but reported as the catalog spells it. A culture the catalog lacks ("es-ES") is
  // kept in the configuration, but the module reports an empty culture and stays English.
  const struct {
    const char *Name;
    qint64 ExecCount;
    std::optional<TRegistryValue> Installer;
    QString Language;
    QString Culture;
    QString Yes;
  } cases[] = {
      {"first run, German", 0, QStringLiteral("de-DE"), "de-DE", "de-DE", "Ja"},
      {"first run, culture named in other letter case", 0, QStringLiteral("DE-de"), "DE-de", "de-DE", "Ja"},
      {"first run, empty value", 0, QString(), "en-US", "en-US", "Yes"},
      {"first run, no key", 0, std::nullopt, "en-US", "en-US", "Yes"},
      {"first run, a value that is no string", 0, quint32(7), "en-US", "en-US", "Yes"},
      {"first run, a culture the catalog lacks", 0, QStringLiteral("es-ES"), "es-ES", "", "Yes"},
      {"later run", 1, QStringLiteral("de-DE"), "en-US", "en-US", "Yes"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    // Deleting the top key removes OptionsKey with it, and removing the settings file leaves no
    // saved choice, so each case is a fresh start.
    Registry.DeleteKey(QStringLiteral("Software"));
    QFile::remove(ConfigPath());
    if (c.Installer) {
      ASSERT_TRUE(Registry.WriteValue(OptionsKey, QStringLiteral("Language"), *c.Installer));
    }
    TProgramConfig config(ConfigPath());
    // Zero counts as the first run; only then is the installer's value taken, which the "later
    // run" case shows.
    config.Behaviour.ExecCount = c.ExecCount;
    TI18nModule module(config, Registry);
    EXPECT_EQ(config.GUI.Language, c.Language);
    EXPECT_EQ(module.GetCulture(), c.Culture);
    EXPECT_EQ(module.Translate(QStringLiteral("Yes")), c.Yes);
    // A text the catalog lacks comes back unchanged, whatever the culture.
    EXPECT_EQ(module.Translate(QStringLiteral("No such text")), QStringLiteral("No such text"));
  }
}

// The choice is saved at exit, so a later change of the installer's value has no effect.
TEST_F(I18nModuleTest, TheChoiceIsSavedAndTheSecondRunIgnoresTheRegistry) {
  ASSERT_TRUE(Registry.WriteValue(OptionsKey, QStringLiteral("Language"), QStringLiteral("de-DE")));
  {
    TProgramConfig config(ConfigPath());
    TI18nModule module(config, Registry);
    // While a module lives, the global I18nModule points to it; after the block it is null again.
    EXPECT_EQ(I18nModule, &module);
  }
  EXPECT_EQ(I18nModule, nullptr);
  // The registry now says English, but the second configuration reads German back from the
  // settings file saved when the first module went away.
  ASSERT_TRUE(Registry.WriteValue(OptionsKey, QStringLiteral("Language"), QStringLiteral("en-US")));
  TProgramConfig config(ConfigPath());
  TI18nModule module(config, Registry);
  EXPECT_EQ(config.GUI.Language, QStringLiteral("de-DE"));
  EXPECT_EQ(module.Translate(QStringLiteral("Cancel")), QStringLiteral("Abbrechen"));
}

TEST_F(I18nModuleTest, AMissingOrDamagedCatalogLeavesEnglish) {
  // The first catalog is empty and so never written, meaning no catalog file exists; the second is
  // JSON cut off in the middle of a value.
  for (const QByteArray &catalog : {QByteArray(), QByteArray("{\"Cultures\": [\"de-DE\"], \"Texts\": {\"Yes\": ")}) {
    QTemporaryDir program;
    if (!catalog.isEmpty())
      WriteAll(program.filePath(QStringLiteral("I18n/Vantorel.i18n")), catalog);
    // Points at the temporary folder so the distribution catalog is not found behind the one
    // written here.
    TProgramPaths::SetProgramDirPath(program.path());
    TProgramConfig config(ConfigPath());
    config.GUI.Language = QStringLiteral("de-DE");
    TI18nModule module(config, Registry);
    // Although German is asked for, neither a missing nor a broken catalog yields a culture.
    EXPECT_EQ(module.GetCulture(), QString());
    EXPECT_EQ(module.Translate(QStringLiteral("Yes")), QStringLiteral("Yes"));
  }
}

// Every language of the installed catalog has its flag, a picture the toolkit reads; a culture without a flag or a
// name that is no culture has none, and no name reaches outside the flags' folder.
TEST_F(I18nModuleTest, FlagImageListHasAFlagForEveryLanguageOfTheCatalog) {
  TProgramConfig config(ConfigPath());
  const TI18nModule module(config, Registry);
  const QString flags = DistDir() + QStringLiteral("Images/Flags/");
  // In these rows a flag is named after the part behind the dash in lower case ("en-US" gives
  // "us.png"). A culture the catalog lacks, a bare language, the empty name and names with path
  // parts all give an empty path.
  const struct {
    const char *Culture;
    QString Flag;
  } rows[] = {
      {"en-US", flags + "us.png"}, {"de-DE", flags + "de.png"}, {"es-ES", ""}, {"en", ""}, {"", ""}, {"de-../us", ""},
      {"de-/etc/passwd", ""},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.Culture);
    const QString path = module.FlagImageList().FlagFilePath(QString::fromLatin1(row.Culture));
    EXPECT_EQ(path, row.Flag);
    if (!path.isEmpty()) {
      // Loading the file proves the toolkit can decode it as a picture.
      EXPECT_FALSE(QImage(path).isNull());
    }
  }
  QFile catalog(TProgramPaths::GetProgramI18nFile());
  ASSERT_TRUE(catalog.open(QIODevice::ReadOnly));
  // Walking the catalog's own Cultures array makes a language added there without a flag fail
  // here.
  for (const QJsonValue culture : QJsonDocument::fromJson(catalog.readAll()).object().value("Cultures").toArray())
    EXPECT_FALSE(module.FlagImageList().FlagFilePath(culture.toString()).isEmpty()) << culture.toString().toStdString();
}

// The toolkit's own texts (an edit's context menu, the file dialogs) come from the catalog while the module lives;
// one the catalog lacks, and every one in English, stays the toolkit's.
TEST_F(I18nModuleTest, TheToolkitsOwnTextsComeFromTheCatalog) {
  // Asks the application's installed translators in the same context the toolkit's line edit uses
  // for its menu texts.
  const auto toolkit = [](const char *text) { return QCoreApplication::translate("QLineEdit", text); };
  {
    TProgramConfig config(ConfigPath());
    config.GUI.Language = QStringLiteral("de-DE");
    const TI18nModule module(config, Registry);
    EXPECT_EQ(toolkit("&Copy"), QStringLiteral("&Kopieren"));
    EXPECT_EQ(toolkit("No such text"), QStringLiteral("No such text"));
  }
  // After the module is destroyed the English text is back, so the module removes what it
  // installed.
  EXPECT_EQ(toolkit("&Copy"), QStringLiteral("&Copy")) << "the catalog answers after its module has gone";
  TProgramConfig config(ConfigPath());
  config.GUI.Language = QStringLiteral("en-US");
  const TI18nModule english(config, Registry);
  // An English module leaves the toolkit's texts as they are.
  EXPECT_EQ(toolkit("&Copy"), QStringLiteral("&Copy"));
}

TEST_F(I18nModuleTest, MessageBoxesCarryTranslatedCaptionsAndStayOnTop) {
  TProgramConfig config(ConfigPath());
  config.GUI.Language = QStringLiteral("de-DE");
  TI18nModule module(config, Registry);
  const auto box =
      module.CreateMessageBox(QStringLiteral("Weiter?"), TMsgDlgType::Confirmation,
                              {TMsgDlgBtn::Yes, TMsgDlgBtn::NoToAll, TMsgDlgBtn::Cancel}, TMsgDlgBtn::NoToAll);
  // The caption comes from the box type, translated: Confirmation gives "Bestätigung".
  EXPECT_EQ(box->windowTitle(), QStringLiteral("Bestätigung"));
  EXPECT_EQ(box->text(), QStringLiteral("Weiter?"));
  EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
  QStringList captions;
  for (const QAbstractButton *button : box->buttons())
    captions << button->text();
  // Sorted because only the set of captions is checked here, not their order on screen.
  captions.sort();
  EXPECT_EQ(captions, (QStringList{"Abbrechen", "Ja", "Nein für alle"}));
  ASSERT_NE(box->defaultButton(), nullptr);
  // The default is the button passed as default, here NoToAll with its translated caption.
  EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("Nein für alle"));
}

// The tests run offscreen: there is no display, as for the command-line compiler.
TEST_F(I18nModuleTest, WithoutADisplayBoxesGoToStandardErrorAndTheDefaultAnswers) {
  TProgramConfig config(ConfigPath());
  config.GUI.Language = QStringLiteral("de-DE");
  TI18nModule module(config, Registry);
  // Captures standard error, where the module writes its boxes when there is no display.
  testing::internal::CaptureStderr();
  module.ShowError(QStringLiteral("Datei fehlt."));
  module.ShowWarning(QStringLiteral("Vorsicht."));
  // Without a display Confirm answers with its default button: Yes gives true, No gives false.
  EXPECT_TRUE(module.Confirm(QStringLiteral("Sicher?"), TMsgDlgBtn::Yes));
  EXPECT_FALSE(module.Confirm(QStringLiteral("Sicher?"), TMsgDlgBtn::No));
  EXPECT_EQ(module.Show(QStringLiteral("Nochmal?"), TMsgDlgType::Custom, {TMsgDlgBtn::Retry, TMsgDlgBtn::Abort},
                        TMsgDlgBtn::Abort),
            TMsgDlgBtn::Abort);
  const QString written = QString::fromStdString(testing::internal::GetCapturedStderr());
  // Each box writes its translated type caption, a colon and the text. The caption of a Custom box
  // is not fixed here, so only the end of its line is checked.
  EXPECT_TRUE(written.startsWith(QStringLiteral("Fehler: Datei fehlt.\nWarnung: Vorsicht.\nBestätigung: Sicher?\n")))
      << written.toStdString();
  EXPECT_TRUE(written.endsWith(QStringLiteral(": Nochmal?\n")));
}

TEST_F(I18nModuleTest, TheInputDialogGivesTheTypedTextOnlyWhenConfirmed) {
  TProgramConfig config(ConfigPath());
  config.GUI.Language = QStringLiteral("de-DE");
  TI18nModule module(config, Registry);
  // Returns an action that clicks every button whose caption matches; the German "Abbrechen" is
  // the translated Cancel.
  const auto pressButton = [](const char *caption) {
    return [caption](QInputDialog &dialog) {
      for (QAbstractButton *button : dialog.findChildren<QAbstractButton *>())
        if (button->text() == QString::fromUtf8(caption))
          button->click();
    };
  };
  const struct {
    const char *Name;
    std::function<void(QInputDialog &)> Answer;
    bool Confirmed;
    QString Value;
  } cases[] = {
      {"OK", pressButton("OK"), true, "Neu"},
      {"Cancel", pressButton("Abbrechen"), false, "Alt"},
      {"close box", [](QInputDialog &dialog) { dialog.close(); }, false, "Alt"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const auto dialog = module.CreateInputDialog(QStringLiteral("Titel"), QStringLiteral("Name:"), "Alt");
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Titel"));
    EXPECT_EQ(dialog->labelText(), QStringLiteral("Name:"));
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    // The zero timer fires once the dialog's own event loop runs inside RunInputDialog; it types
    // "Neu" and then gives the case's answer.
    QTimer::singleShot(0, [&] {
      dialog->findChild<QLineEdit *>()->setText(QStringLiteral("Neu"));
      c.Answer(*dialog);
    });
    QString value = QStringLiteral("Alt");
    // The typed text reaches value only when the dialog is confirmed; on Cancel or close, value
    // keeps "Alt".
    EXPECT_EQ(TI18nModule::RunInputDialog(*dialog, value), c.Confirmed);
    EXPECT_EQ(value, c.Value);
  }
}

TEST_F(I18nModuleTest, WithoutADisplayTheInputDialogIsNotConfirmed) {
  TProgramConfig config(ConfigPath());
  TI18nModule module(config, Registry);
  QString value = QStringLiteral("Alt");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(module.InputQuery(QStringLiteral("Titel"), QStringLiteral("Name:"), value));
  // With no display the query writes "title: label" and returns false without touching value.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Titel: Name:\n");
  EXPECT_EQ(value, QStringLiteral("Alt"));
}
