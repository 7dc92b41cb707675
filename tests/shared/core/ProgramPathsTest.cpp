/*
 * Tests the path getters against two roots: a temporary program folder installed through
 * SetProgramDirPath, and the user's Keldane/Vantorel folder under the Documents location. Before
 * each test the fixture deletes the user's Keldane folder and points the program folder at a fresh
 * empty temporary directory, so each test starts from a blank disk. Tests check both the string a
 * getter returns and the folders it leaves behind. Language-dependent pages take their language
 * from the configuration that a TLanguage builds for the length of one case.
 */
#include "shared/core/ProgramPaths.h"

#include "shared/config/ProgramConfig.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vantorel;
using vantorel::test::WriteAll;

namespace {

class ProgramPathsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Removing all of Keldane, not only Vantorel, means the checks on created folders see only
    // what the getter under test made.
    QDir(Documents() + "Keldane").removeRecursively();
    // Every program-folder getter now resolves inside the empty temporary directory; TearDown's
    // empty path puts back the default, which is the executable's folder.
    TProgramPaths::SetProgramDirPath(Program.path());
  }
  void TearDown() override { TProgramPaths::SetProgramDirPath(QString()); }

  // The trailing slash lets the tests append relative names directly.
  static QString Documents() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/');
  }
  static QString UserFolder() { return Documents() + "Keldane/Vantorel/"; }
  QString ProgramFolder() const { return Program.path() + QLatin1Char('/'); }

  // Each test gets its own temporary directory, and the directory is deleted when the fixture is
  // destroyed.
  QTemporaryDir Program;
};

// A configuration naming the language, holding the global while the test runs.
struct TLanguage {
  // Dir is declared before Config, and members are built in declaration order, so the temporary
  // folder exists when Config's General.xml path is formed.
  explicit TLanguage(const QString &language) { Config.GUI.Language = language; }
  QTemporaryDir Dir;
  TProgramConfig Config{Dir.filePath(QStringLiteral("General.xml"))};
};

} // namespace

// The samples getter returns a path but makes no Samples folder, and the colors file getter
// creates Config/ but not the file itself.
TEST_F(ProgramPathsTest, UserFoldersAreCreatedOnDemandExceptSamples) {
  const struct {
    const char *Name;
    QString (*Getter)();
    QString Expected;
    QString Created;
  } cases[] = {
      {"user folder", &TProgramPaths::GetUserDocumentsFolder, "", ""},
      {"config", &TProgramPaths::GetUserConfigDir, "Config/", "Config/"},
      {"temp", &TProgramPaths::GetUserTempDir, "Temp/", "Temp/"},
      {"layouts", &TProgramPaths::GetAppDataLayoutsDir, "Layouts/", "Layouts/"},
      {"samples", &TProgramPaths::GetUserSamplesDirPath, "Samples/", ""},
      {"colors", &TProgramPaths::GetCustomColorsIniFilePath, "Config/Colors.ini", "Config/"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    // Wiping per row keeps one getter's folders from showing up in the next row's listing.
    QDir(Documents() + "Keldane").removeRecursively();
    EXPECT_EQ(c.Getter(), UserFolder() + c.Expected);
    // For an empty Created this checks the user folder itself, so even the user folder and samples
    // getters leave Vantorel on disk.
    EXPECT_TRUE(QFileInfo(UserFolder() + c.Created).isDir());
    const QStringList made = QDir(UserFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // chopped(1) drops the trailing slash so "Config/" compares with the entry name "Config".
    EXPECT_EQ(made, c.Created.isEmpty() ? QStringList() : QStringList{c.Created.chopped(1)});
  }
  // The colors row ran last, so Config/ is there but Colors.ini is not.
  EXPECT_FALSE(QFileInfo::exists(UserFolder() + "Config/Colors.ini"));
}

TEST_F(ProgramPathsTest, InstallationPathsCreateNothing) {
  const struct {
    QString (*Getter)();
    const char *Expected;
  } cases[] = {
      {&TProgramPaths::GetSSLLibrariesPath, "Binaries/Win64/"},
      {&TProgramPaths::GetAppEdgeInstallerPath, "Binaries/Win32/WebView2Installer.exe"},
      {&TProgramPaths::GetVantorelIconChangerExePath, "Binaries/Win32/VantorelIcon"},
      {&TProgramPaths::GetVantorelRuntimeDllWin32Path, "Binaries/Win32/VantorelRuntime.dll"},
      {&TProgramPaths::GetVantorelRuntimeDllWin64Path, "Binaries/Win64/VantorelRuntime.dll"},
      {&TProgramPaths::GetWebView2LoaderDllWin32Path, "Binaries/Win32/WebView2Loader.dll"},
      {&TProgramPaths::GetWebView2LoaderDllWin64Path, "Binaries/Win64/WebView2Loader.dll"},
      {&TProgramPaths::GetProgramCLIPath, "VantorelCLI"},
      {&TProgramPaths::GetI18nDirPath, "I18n/"},
      {&TProgramPaths::GetProgramI18nFile, "I18n/Vantorel.i18n"},
      {&TProgramPaths::GetI18nEditorPath, "Binaries/I18nEditor/i18nEditor"},
      {&TProgramPaths::GetDefaultAppSamplesDirPath, "Samples/"},
      {&TProgramPaths::GetAppsDefaultIcoFilePath, "Images/Apps.ico"},
      {&TProgramPaths::GetProjectsIconFilePath, "Images/Projects.ico"},
      {&TProgramPaths::GetProgramHistoryPath, "Documents/History.txt"},
      {&TProgramPaths::GetProgramLicensePath, "Documents/License.txt"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(c.Getter(), ProgramFolder() + c.Expected);
  // Installation getters only build strings: the program folder stays empty and no user folder
  // appears.
  EXPECT_TRUE(QDir(ProgramFolder()).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(UserFolder()));
  // The WebView data folder sits under the generic data location, not under Documents.
  EXPECT_EQ(TProgramPaths::GetLocalAppDataDirPathForEdgeWebView(),
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Keldane/Vantorel/");
}

// Every program and compiled app of the user shares this one store.
TEST_F(ProgramPathsTest, TheRegistryStoreLivesInTheUsersConfigFolder) {
  // The store is under the home folder's .config, apart from both fixture roots.
  EXPECT_EQ(TProgramPaths::GetRegistryFilePath(),
            QDir::homePath() + "/.config/Keldane/Vantorel/HKEY_CURRENT_USER.json");
}

TEST_F(ProgramPathsTest, TheProgramFolderIsTheExecutablesFolder) {
  // With the override cleared the getter falls back to the executable's folder with a trailing
  // slash.
  TProgramPaths::SetProgramDirPath(QString());
  EXPECT_EQ(TProgramPaths::GetProgramDirPath(), QCoreApplication::applicationDirPath() + "/");
}

TEST_F(ProgramPathsTest, PagesFallBackToEnglishWhenTheLanguageLacksThem) {
  // Only these two pages exist; every other expected path below is produced without checking that
  // the English file exists.
  WriteAll(ProgramFolder() + "About/de-DE/index.html", "ueber");
  WriteAll(ProgramFolder() + "Welcome/index.html", "root");
  const struct {
    const char *Language;
    QString (*Getter)();
    const char *Expected;
  } cases[] = {
      {"de-DE", &TProgramPaths::GetAboutIndexHtml, "About/de-DE/index.html"},
      {"de-DE", &TProgramPaths::GetWelcomeIndexHtml, "Welcome/en-US/index.html"},
      {"de-DE", &TProgramPaths::GetAIToolsChatIndexHtml, "AITools/Chat/en-US/index.html"},
      {"", &TProgramPaths::GetWelcomeIndexHtml, "Welcome/index.html"},
      {"", &TProgramPaths::GetAboutIndexHtml, "About/en-US/index.html"},
  };
  // With a language, that language's folder wins if present, else en-US; with no language, a page
  // in the root folder wins if present, else en-US.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Language);
    // Built inside the loop, so each row's configuration is gone before the next row builds its
    // own.
    TLanguage language(QString::fromLatin1(c.Language));
    EXPECT_EQ(c.Getter(), ProgramFolder() + c.Expected);
  }
}

TEST_F(ProgramPathsTest, HelpFallsBackByFolderNotByTopic) {
  // Only the folder is created, not the topic file: the folder's existence decides, and the topic
  // with its anchor is appended unchanged.
  QDir().mkpath(ProgramFolder() + "Help/de-DE");
  EXPECT_EQ(TProgramPaths::GetProgramHelpFilePath("de-DE", "missing.html#part"),
            ProgramFolder() + "Help/de-DE/missing.html#part");
  EXPECT_EQ(TProgramPaths::GetProgramHelpFilePath("es-ES", "index.html"), ProgramFolder() + "Help/en-US/index.html");
  // An empty topic yields the fallback folder itself, ending in a slash.
  EXPECT_EQ(TProgramPaths::GetProgramHelpFilePath("es-ES", ""), ProgramFolder() + "Help/en-US/");
}
