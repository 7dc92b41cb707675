/*
 * Tests the start-up that reads an app archive appended to a program. Each case writes an app with
 * TCompiledApp and runs TExeZipLoader on it against TFakeStartupServices. It then compares the
 * calls the fake recorded as strings, the files left in the data folder and the loader's state.
 * XDG_DATA_HOME points into a temporary folder for each test, so an app's data folder is that
 * folder plus its App ID. Load tells apart a start-up that ended the program by throwing
 * TProgramExit from one that returned to go on.
 */
#include "CompiledApp.h"
#include "FakeStartupServices.h"
#include "platform/NamedMutex.h"
#include "runtime/app/ExeZipLoader.h"
#include "runtime/ui/LocalizedMessages.h"
#include "shared/archive/AppArchiveNames.h"
#include "shared/core/ProgramExit.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sys/mount.h>

using namespace vantorel;
using namespace vantorel::test;
using runtime::GetLocalizedMessage;
using runtime::TExeZipLoader;

namespace {

// The string the fake records for ShowError with the given localized message, so the expected
// calls follow the message table.
QString Error(int messageIndex) { return QStringLiteral("ShowError ") + GetLocalizedMessage(messageIndex); }

class ExeZipLoaderTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid() && DataHome.isValid());
    // DataDir and ModulePath below build their paths from this folder, so they match where the
    // loader puts an app's data only while the variable is set.
    qputenv("XDG_DATA_HOME", DataHome.path().toLocal8Bit());
  }
  // Unset so that later tests start from the process's own environment.
  void TearDown() override { qunsetenv("XDG_DATA_HOME"); }

  QString AppPath() const { return Dir.filePath(QStringLiteral("Test App_Win64.exe")); }
  QString DataDir(const QString &appID) const { return DataHome.path() + QLatin1Char('/') + appID + QLatin1Char('/'); }
  QString ModulePath(const QString &appID) const {
    return DataDir(appID) + QStringLiteral("Win64/WebView2LoaderWin64.dll");
  }

  // True when the start-up ended the program (always with exit code 0).
  bool Load(const QString &exePath, const QStringList &arguments = {}) {
    // The loader is kept in the fixture so a test can read its state after Load returns.
    // TTarget{true} selects the Win64 folder and module names; the x86 test passes false.
    Loader = std::make_unique<TExeZipLoader>(Services, TExeZipLoader::TTarget{true}, exePath, arguments);
    try {
      Loader->LoadExeZip();
      return false;
    } catch (const TProgramExit &exit) {
      EXPECT_EQ(exit.ExitCode, 0);
      return true;
    }
  }

  QTemporaryDir Dir;
  QTemporaryDir DataHome;
  TFakeStartupServices Services;
  std::unique_ptr<TExeZipLoader> Loader;
};

TEST_F(ExeZipLoaderTest, TamperedOrIncompleteAppsEndWithTheirMessageOrSilently) {
  const QString notZip = QStringLiteral("ShowError The application data is not a ZIP archive");
  struct TCase {
    const char *Name;
    std::function<void(TCompiledApp &)> Change;      // on a good app
    std::function<void(const QString &path)> Damage; // on the written file
    QStringList Calls;
  };
  // Keeps the stub and the given fraction of the appended bytes. The product is truncated, so
  // 0.9999 drops at least the last byte whenever fewer than 10000 bytes were appended.
  const auto cutAt = [](double fraction) {
    return [fraction](const QString &path) {
      QFile file(path);
      const qint64 stubSize = QFileInfo(QStringLiteral("/bin/true")).size();
      ASSERT_TRUE(file.resize(stubSize + qint64((file.size() - stubSize) * fraction)));
    };
  };
  // The first four cases break the archive itself and show an error after the application is
  // created. An empty call list means the start-up ended without even creating the application, as
  // with a wrong password or unusable settings.
  const TCase cases[] = {
      {"no appended bytes",
       nullptr,
       [](const QString &path) { ASSERT_TRUE(QFile(path).resize(QFileInfo(QStringLiteral("/bin/true")).size())); },
       {"CreateApplication", Error(runtime::lmNotValidApplication)}},
      {"garbage after the stub",
       nullptr,
       [](const QString &path) {
         QFile file(path);
         ASSERT_TRUE(file.resize(QFileInfo(QStringLiteral("/bin/true")).size()));
         ASSERT_TRUE(file.open(QIODevice::Append));
         file.write(QByteArray(5000, 'x'));
       },
       {"CreateApplication", notZip}},
      {"archive cut to its half", nullptr, cutAt(0.5), {"CreateApplication", notZip}},
      {"archive without its last byte", nullptr, cutAt(0.9999), {"CreateApplication", notZip}},
      {"wrong password", [](TCompiledApp &app) { app.Password = QStringLiteral("not the password"); }, nullptr, {}},
      {"no vkr.ini", [](TCompiledApp &app) { app.WithIni = false; }, nullptr, {}},
      {"vkr.ini of another encoding",
       [](TCompiledApp &app) {
         app.WithIni = false;
         // Added as a plain member, since WithIni is false, so the loader meets these bytes under
         // the settings file's name.
         app.Members[QStringLiteral("vkr.ini")] = app.Ini.ToBytes().mid(2); // UTF-16 without its mark
       },
       nullptr,
       {}},
      {"empty ID", [](TCompiledApp &app) { app.Ini.WriteString(QStringLiteral("ID"), QString()); }, nullptr, {}},
      {"empty Name", [](TCompiledApp &app) { app.Ini.WriteString(QStringLiteral("Name"), QString()); }, nullptr, {}},
      {"empty DirName",
       [](TCompiledApp &app) { app.Ini.WriteString(QStringLiteral("DirName"), QString()); },
       nullptr,
       {}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // The fake keeps its calls from case to case, so they are cleared each time.
    Services.Calls.clear();
    TCompiledApp app = TCompiledApp::Minimal(QStringLiteral("com.example.tampered"), LoadableModule());
    if (c.Change)
      c.Change(app);
    app.Write(AppPath());
    if (c.Damage)
      c.Damage(AppPath());
    EXPECT_TRUE(Load(AppPath()));
    // Error texts of the archive reader may say more after what is expected here.
    ASSERT_EQ(Services.Calls.size(), c.Calls.size()) << Services.Calls.join('\n').toStdString();
    for (qsizetype i = 0; i < c.Calls.size(); ++i)
      EXPECT_TRUE(Services.Calls[i].startsWith(c.Calls[i])) << Services.Calls[i].toStdString();
    // No failing case may leave a data folder behind.
    EXPECT_FALSE(QFileInfo::exists(DataDir(QStringLiteral("com.example.tampered"))));
  }
}

// A hand-made app whose names would lead out of their folders (the ID names the data folder, the Name the engine's
// settings folder) is refused with the compiler's reason before anything is written, under a plain application.
TEST_F(ExeZipLoaderTest, NamesThatLeadOutOfTheirFoldersAreRefusedWithTheReason) {
  const QString outside = DataHome.path() + QStringLiteral("/Keep/");
  ASSERT_TRUE(QDir().mkpath(outside));
  const QString badID = QStringLiteral("The App ID cannot hold \".\" or \"..\" between its separators.");
  const QString rootedID = QStringLiteral("The App ID cannot begin with \"/\" or \"\\\".");
  const QString badName = QStringLiteral("The app name cannot be \".\" or contain \"/\" or \"..\".");
  const struct {
    const char *Key;
    QString Value;
    QString Reason;
  } cases[] = {
      {"ID", QStringLiteral("."), badID},
      {"ID", QStringLiteral(".."), badID},
      {"ID", QStringLiteral("Keep/.."), badID},
      {"ID", QStringLiteral("a/../Keep"), badID},
      {"ID", QStringLiteral("..\\Keep"), badID},
      {"ID", QStringLiteral("./"), badID},
      {"ID", DataHome.path() + QStringLiteral("/Keep"), rootedID},
      {"ID", QStringLiteral("\\Keep"), rootedID},
      {"ID", QStringLiteral("..") + QChar(0) + QStringLiteral("x"),
       QStringLiteral("The App ID cannot hold a line break or another control character.")},
      // No folder can bear the name: once it ended in the message that the engine is missing.
      {"ID", QString(5000, u'x'), QStringLiteral("The App ID cannot be longer than 255 bytes in UTF-8.")},
      {"Name", QStringLiteral("../../Keep"), badName},
      {"Name", QStringLiteral("a/b"), badName},
      {"Name", QStringLiteral("."), badName},
      {"Name", QStringLiteral("a") + QChar(0) + QStringLiteral("b"),
       QStringLiteral("The app's Name cannot hold a line break or another control character.")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.Key) + " " + c.Value.left(40).toStdString());
    Services.Calls.clear();
    // Set to a non-empty text beforehand, so the empty title expected below must have come from
    // this start-up.
    Services.ApplicationTitle = QStringLiteral("(none)");
    // The module cannot load and installing is allowed but declined. A name that got past the
    // check would lead on toward the install question and its calls instead of the two expected.
    TCompiledApp app = TCompiledApp::Minimal(QStringLiteral("com.example.names"), "not a module");
    app.Ini.WriteString(QString::fromLatin1(c.Key), c.Value);
    app.Ini.WriteBool(QStringLiteral("EdgeInstaller"), true);
    Services.ConfirmAnswer = false;
    app.Write(AppPath());
    EXPECT_TRUE(Load(AppPath()));
    EXPECT_EQ(Services.Calls, QStringList({"CreateApplication", "ShowError " + c.Reason}));
    // The refused app does not name the application that shows the message.
    EXPECT_EQ(Services.ApplicationTitle, QString());
    EXPECT_TRUE(QFileInfo::exists(outside));
  }
  // After all cases only Keep exists, so no refused name made a folder anywhere in the data home.
  EXPECT_EQ(QDir(DataHome.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Keep"});
}

// The module that cannot be read left the engine check to fail, which said the web engine was missing.
TEST_F(ExeZipLoaderTest, ADamagedModuleSaysTheAppFileIsDamaged) {
  TCompiledApp::Minimal(QStringLiteral("com.example.damaged"), LoadableModule()).Write(AppPath());
  // Only the module's stored bytes change. The archive still opens, so the failure comes at
  // extraction.
  DamageMember(AppPath(), "WebView2LoaderWin64.dll");
  EXPECT_TRUE(Load(AppPath()));
  ASSERT_EQ(Services.Calls.size(), 2) << Services.Calls.join('\n').toStdString();
  EXPECT_EQ(Services.Calls[0], "CreateApplication");
  EXPECT_TRUE(
      Services.Calls[1].startsWith("ShowError The app file is damaged. Cannot extract \"WebView2LoaderWin64.dll\""))
      << Services.Calls[1].toStdString();
  // No module file is left at the path a later start would load from.
  EXPECT_FALSE(QFileInfo::exists(ModulePath(QStringLiteral("com.example.damaged"))));
}

TEST_F(ExeZipLoaderTest, AFullDiskWhileExtractingSaysSo) {
  const QString full = DataHome.path() + QStringLiteral("/full");
  ASSERT_TRUE(QDir().mkpath(full));
  // Mounting needs privileges the test process may lack, and then the test is skipped rather than
  // failed.
  if (::mount("tmpfs", full.toLocal8Bit().constData(), "tmpfs", 0, "size=256k") != 0)
    GTEST_SKIP() << "no small file system can be mounted here: " << std::strerror(errno);
  // A detached unmount when the test body ends, even after a failed assertion, so the temporary
  // folder can be removed.
  const auto unmount = qScopeGuard([&full] { ::umount2(full.toLocal8Bit().constData(), MNT_DETACH); });
  QFile filler(full + QStringLiteral("/filler"));
  ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
  const QByteArray block(4096, 'x');
  // Fills the small file system in 4 KiB blocks until a write or flush fails, so extracting the
  // module meets a full disk.
  while (filler.write(block) == block.size() && filler.flush()) {
  }
  filler.close();
  // The data home moves onto the full file system; TearDown unsets the variable again.
  qputenv("XDG_DATA_HOME", full.toLocal8Bit());
  TCompiledApp::Minimal(QStringLiteral("com.example.full"), LoadableModule()).Write(AppPath());
  EXPECT_TRUE(Load(AppPath()));
  EXPECT_EQ(Services.Calls,
            QStringList({"CreateApplication",
                         "ShowError Cannot write \"" + full +
                             "/com.example.full/Win64/WebView2LoaderWin64.dll\": " + qt_error_string(ENOSPC)}));
}

TEST_F(ExeZipLoaderTest, GoodAppReturnsWithItsStateAndTheModuleInItsDataFolder) {
  TCompiledApp app = TCompiledApp::Minimal(QStringLiteral("com.example.good"), LoadableModule());
  app.Ini.WriteString(QStringLiteral("IndexHtml"), QStringLiteral("start.html"));
  // The loader must still find the archive with these bytes after it.
  app.Trailer = QByteArray(3000, '\x5A'); // signature data after the archive
  app.Write(AppPath());

  // False: the start-up returned to go on, and the extra argument comes back from Arguments.
  EXPECT_FALSE(Load(AppPath(), {QStringLiteral("x")}));
  EXPECT_EQ(Services.Calls, QStringList{"CreateApplication"});
  EXPECT_EQ(Services.ApplicationTitle, "Test App") << "the application is not named after the app";
  EXPECT_EQ(Loader->LoaderAppID(), "com.example.good");
  EXPECT_EQ(Loader->LoaderAppName(), "Test App");
  EXPECT_EQ(Loader->LoaderAppDirName(), "testapp");
  EXPECT_EQ(Loader->LoaderIndexHtml(), "start.html");
  EXPECT_EQ(Loader->LoaderDataDir(), DataDir(QStringLiteral("com.example.good")));
  EXPECT_EQ(Loader->LoaderWebView2Dir(), DataDir(QStringLiteral("com.example.good")) + "Win64/");
  EXPECT_EQ(Loader->LoaderFilePath(), ModulePath(QStringLiteral("com.example.good")));
  EXPECT_EQ(ReadAll(Loader->LoaderFilePath()), LoadableModule());
  EXPECT_EQ(Loader->Arguments(), QStringList{"x"});
  EXPECT_TRUE(Loader->LoaderZip().Contains(QStringLiteral("testapp/index.html")));
  EXPECT_FALSE(Loader->StartedAsNewWindow());

  // The module extracted from the archive is the one loaded, and it was prepared once, for the app's own folder.
  QLibrary module(Loader->LoaderFilePath());
  // The fake module exports a function that reports through count how many times it was prepared
  // and returns the options it was given.
  const auto preparedOptions =
      reinterpret_cast<const TWebEngineOptions *(*)(int *)>(module.resolve("VantorelFakePreparedOptions"));
  ASSERT_NE(preparedOptions, nullptr);
  int count = 0;
  const TWebEngineOptions *options = preparedOptions(&count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(options->UserDataFolder, Loader->LoaderWebView2Dir());
  EXPECT_EQ(options->AdditionalBrowserArguments, Loader->BrowserArguments());
}

TEST_F(ExeZipLoaderTest, TheX86BuildUsesItsOwnFolderAndModule) {
  TCompiledApp::Minimal(QStringLiteral("com.example.x86"), LoadableModule()).Write(AppPath());
  // Called directly rather than through Load, so a start-up that ends the program fails this test
  // with an uncaught TProgramExit.
  Loader = std::make_unique<TExeZipLoader>(Services, TExeZipLoader::TTarget{false}, AppPath(), QStringList());
  Loader->LoadExeZip();
  EXPECT_EQ(Loader->LoaderFilePath(), DataDir(QStringLiteral("com.example.x86")) + "Win32/WebView2LoaderWin32.dll");
  EXPECT_TRUE(QFileInfo::exists(Loader->LoaderFilePath()));
}

// The module changes with every runtime release: a copy that differs from the app's own is replaced, an equal
// one is left alone.
TEST_F(ExeZipLoaderTest, ExtractedModuleIsReplacedOnlyWhenItDiffers) {
  const QString appID = QStringLiteral("com.example.module");
  TCompiledApp::Minimal(appID, LoadableModule()).Write(AppPath());
  QByteArray sameSize = LoadableModule();
  // Flips the lowest bit of the middle byte: the same size with different contents, so a size
  // check alone cannot pass.
  sameSize[sameSize.size() / 2] = char(sameSize[sameSize.size() / 2] ^ 1);
  for (const QByteArray &other : {QByteArray("module of another release"), sameSize}) {
    // A new file, as a release would leave it: the loaded one must not be written over in place.
    QFile::remove(ModulePath(appID));
    WriteAll(ModulePath(appID), other);
    EXPECT_FALSE(Load(AppPath()));
    EXPECT_EQ(ReadAll(ModulePath(appID)), LoadableModule());
  }

  // Three days back is older than any write this run could make, so an unchanged time shows the
  // equal module was not written again.
  const QDateTime old = QDateTime::currentDateTime().addDays(-3);
  QFile module(ModulePath(appID));
  // The file is opened because QFile::setFileTime works only on an open file.
  ASSERT_TRUE(module.open(QIODevice::ReadWrite) && module.setFileTime(old, QFileDevice::FileModificationTime));
  module.close();
  EXPECT_FALSE(Load(AppPath()));
  EXPECT_EQ(QFileInfo(ModulePath(appID)).lastModified(), old);
}

TEST_F(ExeZipLoaderTest, ThemeIsAppliedOnceTheApplicationExistsUnlessItIsWindows) {
  // The check for "Windows" is case-sensitive: only that exact spelling skips ApplyTheme, and in
  // each case the theme comes after CreateApplication.
  for (const auto &[theme, calls] : std::initializer_list<std::pair<QString, QStringList>>{
           {"Windows", {"CreateApplication"}},
           {"Carbon", {"CreateApplication", "ApplyTheme Carbon"}},
           {"windows", {"CreateApplication", "ApplyTheme windows"}}}) {
    Services.Calls.clear();
    TCompiledApp app = TCompiledApp::Minimal(QStringLiteral("com.example.theme"), LoadableModule());
    app.Ini.WriteString(QStringLiteral("Theme"), theme);
    app.Write(AppPath());
    EXPECT_FALSE(Load(AppPath()));
    EXPECT_EQ(Services.Calls, calls) << theme.toStdString();
  }
}

// The App ID is no secret: its arguments alone skip no question. A later start while the app runs ends before it
// asks anything; a window of the running app goes on (and asks, without the running instance's pass, which the
// process tests cover).
TEST_F(ExeZipLoaderTest, PasswordPromptAndSingleInstance) {
  const QString appID = QStringLiteral("com.example.pw");
  const QStringList asked = {"CreateApplication", "AskPassword Test App"};
  // A pass made of this process's id and a made-up value; the case expects it to skip no question.
  const QByteArray forgedPass = QByteArray::number(QCoreApplication::applicationPid()) + ":00ff";
  struct TCase {
    const char *Name;
    QString Password;
    QStringList Arguments;
    bool Running;    // another instance holds the app
    QByteArray Pass; // in the environment
    QString Typed;
    bool Ended;
    QStringList Calls;
  };
  // With a password the prompt appears in every case, new window arguments and the forged pass
  // included. The exceptions are cases where another instance runs and the arguments are not a new
  // window's; those end with no calls at all. Ended follows from what is typed: only the exact
  // password goes on.
  const TCase cases[] = {
      {"no password", "", {}, false, {}, "", false, {"CreateApplication"}},
      {"typed", "Secret7", {}, false, {}, "Secret7", false, asked},
      {"closed", "Secret7", {}, false, {}, "", true, asked},
      {"other case", "Secret7", {}, false, {}, "secret7", true, asked},
      {"new window arguments", "Secret7", {appID, "file:///page2.html"}, false, {}, "", true, asked},
      {"new window arguments and a forged pass",
       "Secret7",
       {appID, "file:///page2.html"},
       false,
       forgedPass,
       "",
       true,
       asked},
      {"App ID alone", "Secret7", {appID}, false, {}, "", true, asked},
      {"App ID second", "Secret7", {"x", appID}, false, {}, "Secret7", false, asked},
      {"second start", "Secret7", {}, true, {}, "", true, {}},
      {"second start with an argument", "Secret7", {"x"}, true, {}, "", true, {}},
      {"new window while the app runs", "Secret7", {appID, "file:///page2.html"}, true, {}, "Secret7", false, asked},
      {"new window of an app without password",
       "",
       {appID, "file:///page2.html"},
       true,
       {},
       "",
       false,
       {"CreateApplication"}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    Services.Calls.clear();
    Services.TypedPassword = c.Typed;
    TCompiledApp app = TCompiledApp::Minimal(appID, LoadableModule());
    app.Ini.WriteString(QStringLiteral("Password"), c.Password);
    app.Write(AppPath());
    std::optional<platform::TNamedMutex> running;
    // Holding the mutex named after the App ID is what Running means here. The optional is
    // destroyed at the end of each pass, which releases it.
    if (c.Running)
      running.emplace(appID);
    // Set only for cases that carry a pass. The check below expects the start-up to have removed
    // it, so nothing carries over into the next case.
    if (!c.Pass.isEmpty())
      qputenv("VANTOREL_NEW_WINDOW_PASS", c.Pass);
    EXPECT_EQ(Load(AppPath(), c.Arguments), c.Ended);
    EXPECT_EQ(Services.Calls, c.Calls);
    EXPECT_FALSE(qEnvironmentVariableIsSet("VANTOREL_NEW_WINDOW_PASS")) << "the pass stays for the app's programs";
    Loader.reset();
  }
}

TEST_F(ExeZipLoaderTest, BrowserArgumentsAreTheAppsOwnUnlessBlank) {
  const QString defaults =
      QStringLiteral("--disable-logging --disable-features=RendererCodeIntegrity "
                     "--enable-features=msSpeechRecognition --autoplay-policy=no-user-gesture-required");
  // An empty or all-space setting gives the defaults; any other text is used exactly, spaces
  // around it included.
  for (const auto &[written, used] :
       std::initializer_list<std::pair<QString, QString>>{{"", defaults},
                                                          {"   ", defaults},
                                                          {" --lang=de ", " --lang=de "},
                                                          {"--x", "--x"},
                                                          {"--disable-web-security", "--disable-web-security"}}) {
    TCompiledApp app = TCompiledApp::Minimal(QStringLiteral("com.example.args"), LoadableModule());
    app.Ini.WriteString(QStringLiteral("WebviewArguments"), written);
    app.Write(AppPath());
    EXPECT_FALSE(Load(AppPath()));
    EXPECT_EQ(Loader->BrowserArguments(), used) << written.toStdString();
  }
}

// The web engine missing: a module that loads only with the (fake) engine in its folder, and a fake installer that
// records its arguments and, when told to, installs that engine.
class InstallerFlowTest : public ExeZipLoaderTest {
protected:
  // The script finds its own folder and writes each argument on a line to installer-arguments one
  // level up, which is DataHome, since the installer lands in the app's data folder. On success it
  // also copies the fake engine into the Win64 folder beside the module.
  static QByteArray Installer(bool succeed) {
    QByteArray script = "#!/bin/sh\n"
                        "dir=$(dirname \"$0\")\n"
                        "printf '%s\\n' \"$@\" > \"$dir/../installer-arguments\"\n";
    if (succeed)
      script += "cp '" + QByteArray(VANTOREL_FAKE_ENGINE) + "' \"$dir/Win64/\"\n";
    return script + "exit 0\n";
  }

  QString WriteApp(bool allowInstall, bool installerSucceeds) {
    // A module that loads only once the fake engine sits in its folder, so the first start finds
    // the engine missing.
    TCompiledApp app = TCompiledApp::Minimal(AppID, ReadAll(QStringLiteral(VANTOREL_ENGINE_BOUND_MODULE)));
    app.Ini.WriteBool(QStringLiteral("EdgeInstaller"), allowInstall);
    // These two values come back in the ShowInstallerSplash call the fake records.
    app.Ini.WriteInteger(QStringLiteral("InstallFormColor"), 0x336699);
    app.Ini.WriteInteger(QStringLiteral("InstallIndicatorType"), 2);
    app.Members[QStringLiteral("WebView2Installer.exe")] = Installer(installerSucceeds);
    return app.Write(AppPath());
  }

  QString InstallerArguments() const {
    QFile file(DataHome.path() + QStringLiteral("/installer-arguments"));
    // A missing file means the installer never ran, read as the empty string.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  const QString AppID = QStringLiteral("com.example.install");
  TDirectElevation Elevation;
  // Declared after Elevation, which it refers to, so the replacement holds for as long as the
  // fixture lives.
  platform::TElevation::TScopedReplacement UseElevation{Elevation};
};

TEST_F(InstallerFlowTest, InstallingNotAllowed) {
  EXPECT_TRUE(Load(WriteApp(false, true)));
  EXPECT_EQ(Services.Calls, QStringList({"CreateApplication", Error(runtime::lmEngineMissingNoInstall)}));
  EXPECT_EQ(InstallerArguments(), "");
}

TEST_F(InstallerFlowTest, DeclinedDeletesTheDataFolder) {
  Services.ConfirmAnswer = false;
  EXPECT_TRUE(Load(WriteApp(true, true)));
  EXPECT_EQ(Services.Calls,
            QStringList({"CreateApplication", "ConfirmInstall", Error(runtime::lmEngineInstallDeclined)}));
  EXPECT_FALSE(QFileInfo::exists(DataDir(AppID)));
  EXPECT_EQ(InstallerArguments(), "");
}

TEST_F(InstallerFlowTest, ADamagedInstallerSaysSoAndRunsNothing) {
  DamageMember(WriteApp(true, true), "WebView2Installer.exe");
  EXPECT_TRUE(Load(AppPath()));
  // The third call is the message, and the installer is not run, so no arguments file appears.
  ASSERT_EQ(Services.Calls.size(), 3) << Services.Calls.join('\n').toStdString();
  EXPECT_TRUE(
      Services.Calls[2].startsWith("ShowError The app file is damaged. Cannot extract \"WebView2Installer.exe\""))
      << Services.Calls[2].toStdString();
  EXPECT_EQ(InstallerArguments(), "");
}

TEST_F(InstallerFlowTest, FailedInstallDeletesTheDataFolder) {
  EXPECT_TRUE(Load(WriteApp(true, false)));
  EXPECT_EQ(Services.Calls, QStringList({"CreateApplication", "ConfirmInstall",
                                         QStringLiteral("ShowInstallerSplash %1 1 2").arg(0x336699),
                                         Error(runtime::lmEngineInstallFailed)}));
  // The installer gets these two arguments, one on a line as the script writes them.
  EXPECT_EQ(InstallerArguments(), "/silent\n/install\n");
  EXPECT_FALSE(QFileInfo::exists(DataDir(AppID)));
}

// A folder of the App ID's name may hold more than the runtime's files: the app's web storage from the runs before
// the engine went, or another program's own files under a name that is also an App ID. Declining or a failed
// install takes back only what the start-up put there.
TEST_F(InstallerFlowTest, DeclinedOrFailedInstallLeavesWhatElseTheDataFolderHolds) {
  const QString kept[] = {QStringLiteral("Config/settings.xml"),
                          QStringLiteral("Win64/Local Storage/leveldb/000003.log")};
  for (const bool declined : {true, false}) {
    SCOPED_TRACE(declined ? "declined" : "failed");
    Services.Calls.clear();
    // Written before each start: files this start-up did not make, one in the data folder's root
    // and one under Win64 beside the module's place.
    for (const QString &file : kept)
      WriteAll(DataDir(AppID) + file, file.toUtf8());
    Services.ConfirmAnswer = !declined;
    EXPECT_TRUE(Load(WriteApp(true, false)));
    EXPECT_EQ(Services.Calls.last(),
              Error(declined ? runtime::lmEngineInstallDeclined : runtime::lmEngineInstallFailed));
    for (const QString &file : kept)
      EXPECT_EQ(ReadAll(DataDir(AppID) + file), file.toUtf8()) << file.toStdString();
    // Only what the start-up added, the module and the installer, is taken away.
    EXPECT_FALSE(QFileInfo::exists(ModulePath(AppID)));
    EXPECT_FALSE(QFileInfo::exists(DataDir(AppID) + QStringLiteral("WebView2Installer.exe")));
  }
}

// The installer runs as the administrator: a file that an earlier run (or anyone else) left in its place is not it.
TEST_F(InstallerFlowTest, OnlyTheAppsOwnInstallerRuns) {
  const QString program = WriteApp(true, false);
  const QString installerPath = DataDir(AppID) + QStringLiteral("WebView2Installer.exe");
  // A runnable script left at the installer's path before the start; if it ran, it would write
  // "left-behind".
  WriteAll(installerPath, "#!/bin/sh\necho left-behind > \"$(dirname \"$0\")/../installer-arguments\"\n");
  ASSERT_TRUE(QFile::setPermissions(installerPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  EXPECT_TRUE(Load(program));
  // The app's own installer took its place and ran with its arguments.
  EXPECT_EQ(InstallerArguments(), "/silent\n/install\n");
}

TEST_F(InstallerFlowTest, SuccessfulInstallRemovesTheInstallerAndStartsTheAppAgain) {
  EXPECT_TRUE(Load(WriteApp(true, true)));
  EXPECT_EQ(Services.Calls,
            QStringList({"CreateApplication", "ConfirmInstall",
                         QStringLiteral("ShowInstallerSplash %1 1 2").arg(0x336699), "RestartProgram " + AppPath()}));
  EXPECT_EQ(InstallerArguments(), "/silent\n/install\n");
  EXPECT_FALSE(QFileInfo::exists(DataDir(AppID) + "WebView2Installer.exe"));

  // The restarted app finds the installed engine and goes on.
  Services.Calls.clear();
  // The same program file: the script copied the fake engine into the data folder, so the module
  // now loads and the start-up goes on.
  EXPECT_FALSE(Load(AppPath()));
  EXPECT_EQ(Services.Calls, QStringList{"CreateApplication"});
}

} // namespace
