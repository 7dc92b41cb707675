#include "CompiledApp.h"
#include "shared/archive/AppArchiveNames.h"
#include "shared/core/StrUtils.h"
#include "support/DevTools.h"
#include "support/TestSupport.h"
#include "support/XServer.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace vantorel;
using namespace vantorel::test;

namespace {

const QByteArray LoadFinished = "vantorel-startup load-finished ";

// Compiled apps made of the real stub and the real browser-host module, run as programs of their own.
class RuntimeProcessTest : public ::testing::Test {
protected:
  void SetUp() override { qputenv("XDG_DATA_HOME", DataHome.path().toLocal8Bit()); }
  void TearDown() override {
    for (const auto &process : Processes) {
      process->kill();
      process->waitForFinished();
    }
    qunsetenv("XDG_DATA_HOME");
  }

  QString WriteApp(const QString &appID, const QByteArray &indexHtml, bool allowInstances = false,
                   const std::map<QString, QByteArray> &moreMembers = {}, const QString &password = {}) {
    TCompiledApp app = TCompiledApp::Minimal(appID, ReadAll(DistDir() + "Binaries/Win64/WebView2Loader.dll"));
    app.Stub = DistDir() + QStringLiteral("Binaries/Win64/VantorelRuntime.dll");
    app.Ini.WriteBool(QStringLiteral("AllowInstances"), allowInstances);
    app.Ini.WriteString(QStringLiteral("Password"), password);
    app.Members[QStringLiteral("testapp/index.html")] = indexHtml;
    app.Members[QStringLiteral("testapp/page2.html")] = "<!DOCTYPE html><title>Page 2</title>";
    app.Members.insert(moreMembers.begin(), moreMembers.end());
    return app.Write(Dir.filePath(QStringLiteral("Test App_Win64.exe")));
  }

  QProcess &Start(const QString &program, const QStringList &arguments = {},
                  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment()) {
    auto process = std::make_unique<QProcess>();
    environment.insert(QStringLiteral("VANTOREL_STARTUP_TRACE"), QStringLiteral("1"));
    process->setProcessEnvironment(environment);
    process->start(program, arguments);
    Processes.push_back(std::move(process));
    return *Processes.back();
  }

  // The trace line of the start page, once it has loaded; empty when the program ended or took too long. What the
  // program wrote to standard error until then goes to said.
  static QString WaitForStartPage(QProcess &process, int timeoutMs = 60000, QByteArray *said = nullptr) {
    QByteArray local;
    QByteArray &output = said ? *said : local;
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
      output += process.readAllStandardError();
      if (const qsizetype at = output.indexOf(LoadFinished); at >= 0 && output.indexOf('\n', at) > at)
        return QString::fromUtf8(
                   output.mid(at + LoadFinished.size(), output.indexOf('\n', at) - at - LoadFinished.size()))
            .section(QLatin1Char(' '), 1);
      if (process.state() == QProcess::NotRunning)
        return {};
      process.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 200)));
    }
    return {};
  }

  QTemporaryDir Dir;
  QTemporaryDir DataHome;
  std::vector<std::unique_ptr<QProcess>> Processes;
};

// The whole road: the archive from the program's own file, the module it carries, the engine, the page object
// answering, and the page's default close handler closing the app, which then ends with exit code 0.
TEST_F(RuntimeProcessTest, CompiledAppShowsItsPageAnswersAndClosesThroughThePage) {
  QProcess &app = Start(WriteApp(QStringLiteral("com.example.e2e"), R"(<!DOCTYPE html><title>Index</title>
<script>
  vkr.hello().then(function (answer) {
    if (answer) vkr.events.onCloseQuery();
  });
</script>)"));
  EXPECT_EQ(WaitForStartPage(app), "ok file:///index.html");
  ASSERT_TRUE(app.state() == QProcess::NotRunning || app.waitForFinished(60000))
      << "the page's close did not end the app";
  EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(app.exitCode(), 0);
}

// What the page sees, read through the engine's own debugging port as a test of a whole program reads it: the
// page object answers in a compiled app and says it runs there.
TEST_F(RuntimeProcessTest, ThePageObjectAnswersThePageInACompiledApp) {
  const quint16 port = TDevTools::FreePort();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QTWEBENGINE_REMOTE_DEBUGGING"), QStringLiteral("127.0.0.1:%1").arg(port));
  QProcess &app =
      Start(WriteApp(QStringLiteral("com.example.debugged"), "<!DOCTYPE html><title>Index</title>"), {}, environment);
  ASSERT_EQ(WaitForStartPage(app), "ok file:///index.html");
  TDevTools devTools(port);
  const auto page = devTools.WaitForPage([](const TDevToolsPage &p) { return p.Title == "Index"; }, 30000);
  ASSERT_TRUE(page) << "the debugging port lists no page titled Index";
  EXPECT_EQ(devTools.Evaluate(*page, QStringLiteral("vkr.isRuntime()")), QJsonValue(true))
      << devTools.Error().toStdString();
  EXPECT_EQ(devTools.Evaluate(*page, QStringLiteral("vkr.hello()")), QJsonValue(QStringLiteral("2026.8")))
      << devTools.Error().toStdString();
  EXPECT_EQ(devTools.Evaluate(*page, QStringLiteral("location.href")),
            QJsonValue(QStringLiteral("file:///index.html")));
}

// A page the app does not hold is not found, as a browser says of a missing file: the engine's page for it, which
// names the fault, not a request blocked.
TEST_F(RuntimeProcessTest, APageTheAppDoesNotHoldIsNotFound) {
  const quint16 port = TDevTools::FreePort();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QTWEBENGINE_REMOTE_DEBUGGING"), QStringLiteral("127.0.0.1:%1").arg(port));
  QProcess &app =
      Start(WriteApp(QStringLiteral("com.example.missing"), "<!DOCTYPE html><title>Index</title>"), {}, environment);
  ASSERT_EQ(WaitForStartPage(app), "ok file:///index.html");
  TDevTools devTools(port);
  const auto page = devTools.WaitForPage([](const TDevToolsPage &p) { return p.Title == "Index"; }, 30000);
  ASSERT_TRUE(page) << "the debugging port lists no page titled Index";
  EXPECT_EQ(devTools.Evaluate(*page, QStringLiteral("location.href = 'missing.html'; 'went'")), QJsonValue("went"));
  const auto missing = devTools.WaitForPage(
      [](const TDevToolsPage &p) { return p.Url.endsWith(QLatin1String("/missing.html")); }, 30000);
  ASSERT_TRUE(missing) << "the debugging port lists no page for the missing file";
  const QString shown = devTools.WaitForText(*missing, QStringLiteral("ERR_"), 30000);
  EXPECT_TRUE(shown.contains(QLatin1String("ERR_FILE_NOT_FOUND"))) << shown.toStdString();
}

// A large member goes to its file while the page goes on calling, and arrives whole; one that is there but damaged
// says the reader's reason, and only a member that is not there is "File not found".
TEST_F(RuntimeProcessTest, APageExtractsMembersOfItsAppOrLearnsWhyNot) {
  QByteArray big(6 * 1024 * 1024, Qt::Uninitialized);
  for (qsizetype i = 0; i < big.size(); ++i)
    big[i] = char(i * 7 + i / 4093);
  const quint16 port = TDevTools::FreePort();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QTWEBENGINE_REMOTE_DEBUGGING"), QStringLiteral("127.0.0.1:%1").arg(port));
  const QString program = WriteApp(QStringLiteral("com.example.extract"), "<!DOCTYPE html><title>Index</title>", false,
                                   {{QStringLiteral("testapp/media/big.bin"), big},
                                    {QStringLiteral("testapp/media/damaged.txt"), QByteArray(1000, 'd')}});
  DamageMember(program, "testapp/media/damaged.txt");
  QProcess &app = Start(program, {}, environment);
  ASSERT_EQ(WaitForStartPage(app), "ok file:///index.html");
  TDevTools devTools(port);
  const auto page = devTools.WaitForPage([](const TDevToolsPage &p) { return p.Title == "Index"; }, 30000);
  ASSERT_TRUE(page) << "the debugging port lists no page titled Index";
  QDir().mkpath(Dir.filePath(QStringLiteral("out")));
  const QString target = Dir.filePath(QStringLiteral("out/big.bin"));
  const QString script = QStringLiteral(R"(Promise.all([
      vkr.files.extractFile({sourceFile: "/media/big.bin", targetFile: %1}), vkr.hello()]).then(function (answers) {
    return answers[0] === true && answers[1] === "2026.8";
  }))")
                             .arg(TStrUtils::StringToJsonString(target));
  EXPECT_EQ(devTools.Evaluate(*page, script), QJsonValue(true)) << devTools.Error().toStdString();
  EXPECT_TRUE(ReadAll(target) == big);

  const QString failed = Dir.filePath(QStringLiteral("out/failed.txt"));
  const auto reason = [&](const QString &sourceFile) {
    const QString script = QStringLiteral("vkr.files.extractFile({sourceFile: %1, targetFile: %2})"
                                          ".then(function () { return 'extracted'; }, function (why) { return why; })")
                               .arg(TStrUtils::StringToJsonString(sourceFile), TStrUtils::StringToJsonString(failed));
    return devTools.Evaluate(*page, script).toString();
  };
  const QString damaged = reason(QStringLiteral("/media/damaged.txt"));
  EXPECT_TRUE(damaged.startsWith(QStringLiteral("Cannot extract \"testapp/media/damaged.txt\": ")))
      << damaged.toStdString();
  EXPECT_EQ(reason(QStringLiteral("/media/missing.txt")), QStringLiteral("File not found"));
  EXPECT_FALSE(QFileInfo::exists(failed));
}

// The page gets the app's command line as it was given, every argument in order: the toolkit takes none of them
// for itself (a style, a direction, a platform, a window geometry).
TEST_F(RuntimeProcessTest, ThePageGetsTheAppsWholeCommandLine) {
  const quint16 port = TDevTools::FreePort();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QTWEBENGINE_REMOTE_DEBUGGING"), QStringLiteral("127.0.0.1:%1").arg(port));
  const QString program = WriteApp(QStringLiteral("com.example.args"), "<!DOCTYPE html><title>Index</title>");
  const QStringList arguments = {
      QStringLiteral("-reverse"),        QStringLiteral("-style"),           QStringLiteral("fusion"),
      QStringLiteral("-platform"),       QStringLiteral("minimal"),          QStringLiteral("two words"),
      QStringLiteral("\"quoted\" \\ é"), QStringLiteral("-qwindowgeometry"), QStringLiteral("150x100+5+5")};
  QProcess &app = Start(program, arguments, environment);
  ASSERT_EQ(WaitForStartPage(app), "ok file:///index.html");
  TDevTools devTools(port);
  const auto page = devTools.WaitForPage([](const TDevToolsPage &p) { return p.Title == "Index"; }, 30000);
  ASSERT_TRUE(page) << "the debugging port lists no page titled Index";
  EXPECT_EQ(devTools.Evaluate(*page, QStringLiteral("vkr.app.getArgs()")),
            QJsonValue(QJsonArray::fromStringList(QStringList{QFileInfo(program).canonicalFilePath()} + arguments)))
      << devTools.Error().toStdString();
  // The toolkit would have given the window the geometry the command line names.
  const QJsonValue size = devTools.Evaluate(
      *page, QStringLiteral("vkr.window.getSize().then(function (s) { return s.width + 'x' + s.height; })"));
  ASSERT_TRUE(size.isString()) << devTools.Error().toStdString();
  EXPECT_NE(size.toString(), QStringLiteral("150x100"));
}

// The engine's context dump (graphics, switches) is the user's to ask for, never printed at each start of an app.
TEST_F(RuntimeProcessTest, TheEnginesContextDumpShowsOnlyWhenTheUsersLoggingRulesAskForIt) {
  const QString app = WriteApp(QStringLiteral("com.example.quiet"), "<!DOCTYPE html><title>Quiet</title>");
  const struct {
    const char *Rules;
    bool Dumped;
  } cases[] = {{nullptr, false}, {"qt.webenginecontext=true", true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Rules ? c.Rules : "no rules");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_LOGGING_RULES"));
    if (c.Rules)
      environment.insert(QStringLiteral("QT_LOGGING_RULES"), QString::fromLatin1(c.Rules));
    QProcess &process = Start(app, {}, environment);
    QByteArray said;
    ASSERT_FALSE(WaitForStartPage(process, 60000, &said).isEmpty()) << said.toStdString();
    EXPECT_EQ(said.contains("qt.webenginecontext"), c.Dumped) << said.toStdString();
    EXPECT_EQ(said.contains("Init Parameters"), c.Dumped) << said.toStdString();
    process.kill();
    process.waitForFinished();
  }
}

TEST_F(RuntimeProcessTest, SecondStartEndsSilentlyUnlessItOpensAWindowOrInstancesAreAllowed) {
  const QByteArray stays = "<!DOCTYPE html><title>Stays</title>";
  for (const bool allowInstances : {false, true}) {
    SCOPED_TRACE(allowInstances);
    const QString appID = allowInstances ? QStringLiteral("com.example.many") : QStringLiteral("com.example.one");
    const QString program = WriteApp(appID, stays, allowInstances);
    QProcess &first = Start(program);
    ASSERT_EQ(WaitForStartPage(first), "ok file:///index.html");

    QProcess &second = Start(program);
    if (allowInstances) {
      EXPECT_EQ(WaitForStartPage(second), "ok file:///index.html");
    } else {
      EXPECT_TRUE(second.state() == QProcess::NotRunning || second.waitForFinished(30000));
      EXPECT_EQ(second.exitCode(), 0);
      EXPECT_FALSE(second.readAllStandardError().contains(LoadFinished));
    }
    // A window that a page of the running app opens: its address, not the start page.
    QProcess &window = Start(program, {appID, QStringLiteral("file:///page2.html")});
    EXPECT_EQ(WaitForStartPage(window), "ok file:///page2.html");
    EXPECT_EQ(first.state(), QProcess::Running);
    TearDown();
    Processes.clear();
    SetUp();
  }
}

// Every process of the app holds its lock for its life, a window its page opened too: once the first has ended, a
// later start still finds the app running, until its last process has ended.
TEST_F(RuntimeProcessTest, TheAppCountsAsRunningWhileAnyOfItsProcessesLives) {
  const QString appID = QStringLiteral("com.example.windows");
  const QString program = WriteApp(appID, "<!DOCTYPE html><title>Stays</title>");
  QProcess &first = Start(program);
  ASSERT_EQ(WaitForStartPage(first), "ok file:///index.html");
  QProcess &window = Start(program, {appID, QStringLiteral("file:///page2.html")});
  ASSERT_EQ(WaitForStartPage(window), "ok file:///page2.html");
  first.kill();
  first.waitForFinished();

  QProcess &later = Start(program);
  ASSERT_TRUE(later.waitForFinished(30000)) << "a later start ran beside the app's window";
  EXPECT_EQ(later.exitCode(), 0);
  EXPECT_FALSE(later.readAllStandardError().contains(LoadFinished));

  window.kill();
  window.waitForFinished();
  QProcess &next = Start(program);
  EXPECT_EQ(WaitForStartPage(next), "ok file:///index.html");
}

// A crash leaves no lock behind: the next start is the first instance again.
TEST_F(RuntimeProcessTest, InstanceThatCrashedDoesNotKeepTheNextOneOut) {
  const QString program = WriteApp(QStringLiteral("com.example.crash"), "<!DOCTYPE html><title>Stays</title>");
  QProcess &first = Start(program);
  ASSERT_EQ(WaitForStartPage(first), "ok file:///index.html");
  first.kill();
  first.waitForFinished();
  QProcess &next = Start(program);
  EXPECT_EQ(WaitForStartPage(next), "ok file:///index.html");
}

// Without any display the toolkit would abort the program: the start-up says why on standard error and ends as
// its other refusals do, an app before it has written anything.
TEST_F(RuntimeProcessTest, WithoutADisplayTheStartUpSaysSoOnStandardError) {
  QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
  for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    noDisplay.remove(QString::fromLatin1(variable));
  struct Case {
    QString Program;
    QString Said;
  };
  const Case cases[] = {
      {DistDir() + QStringLiteral("Binaries/Win64/VantorelRuntime.dll"),
       "Error: This is not a valid Windows application."},
      {WriteApp(QStringLiteral("com.example.headless"), "<!DOCTYPE html><title>Index</title>"),
       "Error: This application needs a graphical session"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Program.toStdString());
    QProcess &process = Start(c.Program, {}, noDisplay);
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString said = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << said.toStdString();
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(said.startsWith(c.Said)) << said.toStdString();
    EXPECT_TRUE(QDir(DataHome.path()).isEmpty()) << "nothing written to the data folder";
  }
}

// A hand-made app whose Name would lead the engine's settings out of their folder is refused with the reason before
// anything is written, as the compiler refuses such a Name.
TEST_F(RuntimeProcessTest, AnAppWhoseNameLeadsOutOfItsFolderIsRefusedWithTheReason) {
  QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
  for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    noDisplay.remove(QString::fromLatin1(variable));
  TCompiledApp app = TCompiledApp::Minimal(QStringLiteral("com.example.named"),
                                           ReadAll(DistDir() + "Binaries/Win64/WebView2Loader.dll"));
  app.Stub = DistDir() + QStringLiteral("Binaries/Win64/VantorelRuntime.dll");
  app.Ini.WriteString(QStringLiteral("Name"), QStringLiteral("../../escaped"));
  QProcess &process = Start(app.Write(Dir.filePath(QStringLiteral("Test App_Win64.exe"))), {}, noDisplay);
  ASSERT_TRUE(process.waitForFinished(30000));
  const QString said = QString::fromLocal8Bit(process.readAllStandardError());
  EXPECT_EQ(process.exitCode(), 0);
  EXPECT_TRUE(said.startsWith(QStringLiteral("Error: The app name cannot be \".\" or contain \"/\" or \"..\".")))
      << said.toStdString();
  EXPECT_TRUE(QDir(DataHome.path()).isEmpty()) << "nothing written to the data folder";
}

// Compiled apps on an X server of the test's own, where their windows are found and typed into as a user would.
class RuntimeWindowTest : public RuntimeProcessTest {
protected:
  void SetUp() override {
    RuntimeProcessTest::SetUp();
    if (Server.Display().isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
      GTEST_SKIP() << "no Xvfb or xdotool";
  }

  // Runs a tool on the test's display; its output, or nothing when it failed.
  std::optional<QString> Tool(const QString &program, const QStringList &arguments) {
    QProcess tool;
    tool.setProcessEnvironment(Server.Environment());
    tool.start(program, arguments);
    if (!tool.waitForFinished(10000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
      return std::nullopt;
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
  }

  // xdotool's output once it succeeds within the time given; empty otherwise.
  QString XdoTool(const QStringList &arguments, int timeoutMs = 30000) {
    QString output;
    WaitUntil(
        [&] {
          const std::optional<QString> said = Tool(QStringLiteral("xdotool"), arguments);
          output = said.value_or(QString());
          return said.has_value();
        },
        timeoutMs);
    return output;
  }

  // The password prompt of the process (a dialog with the app's Name for caption, where the main window has the
  // same caption); empty when none showed within the time given.
  QString PromptOf(const QProcess &process, int timeoutMs = 30000) {
    QString prompt;
    WaitUntil(
        [&] {
          const QStringList windows =
              Tool(QStringLiteral("xdotool"),
                   {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--pid"), QString::number(process.processId()), QStringLiteral("--name"),
                    QStringLiteral("^Test App$")})
                  .value_or(QString())
                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
          for (const QString &window : windows)
            if (Tool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_WINDOW_TYPE")})
                    .value_or(QString())
                    .contains(QLatin1String("_NET_WM_WINDOW_TYPE_DIALOG")))
              prompt = window;
          return !prompt.isEmpty();
        },
        timeoutMs);
    return prompt;
  }

  void Type(const QString &window, const QString &text) {
    XdoTool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    XdoTool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
  }

  // Reads the process's standard error until it has said text; false when it ended or took too long first.
  static bool WaitForSaid(QProcess &process, const QByteArray &text, int timeoutMs = 60000) {
    QByteArray said;
    return WaitUntil(
        [&] {
          said += process.readAllStandardError();
          return said.contains(text);
        },
        timeoutMs);
  }

  TXServer Server{QStringLiteral("1024x768x24")};
};

// The App ID is no secret: a fresh process given it (and a made-up pass) still asks. A later start finds the
// running app before it asks anything and ends. A window that the app's own page opens goes without a second
// question: the running instance vouches for it.
TEST_F(RuntimeWindowTest, APasswordAppAsksEveryFreshProcessButNotItsOwnWindowsOrALaterStart) {
  const QString appID = QStringLiteral("com.example.locked");
  // The window closes itself once it has shown, through the page object.
  const QString program = WriteApp(appID, "<!DOCTYPE html><title>Index</title>", false,
                                   {{QStringLiteral("testapp/window.html"), R"(<!DOCTYPE html><title>Window</title>
<script>vkr.hello().then(function () { vkr.events.onCloseQuery(); });</script>)"}},
                                   QStringLiteral("Secret7"));
  const quint16 port = TDevTools::FreePort();
  QProcessEnvironment debugged = Server.Environment();
  debugged.insert(QStringLiteral("QTWEBENGINE_REMOTE_DEBUGGING"), QStringLiteral("127.0.0.1:%1").arg(port));
  QProcess &first = Start(program, {}, debugged);
  const QString prompt = PromptOf(first);
  ASSERT_FALSE(prompt.isEmpty()) << "the first start asked for no password";
  Type(prompt, QStringLiteral("Secret7"));
  ASSERT_EQ(WaitForStartPage(first), "ok file:///index.html");

  QProcess &later = Start(program, {}, Server.Environment());
  ASSERT_TRUE(later.waitForFinished(30000)) << "the later start waits (for a password?)";
  EXPECT_EQ(later.exitCode(), 0);
  EXPECT_FALSE(later.readAllStandardError().contains(LoadFinished));

  QProcessEnvironment forged = Server.Environment();
  forged.insert(QStringLiteral("VANTOREL_NEW_WINDOW_PASS"),
                QString::number(first.processId()) + QStringLiteral(":00ff"));
  QProcess &fresh = Start(program, {appID, QStringLiteral("file:///window.html")}, forged);
  EXPECT_FALSE(PromptOf(fresh).isEmpty()) << "a fresh process skipped the password";
  EXPECT_FALSE(fresh.readAllStandardError().contains(LoadFinished));

  TDevTools devTools(port);
  const auto page = devTools.WaitForPage([](const TDevToolsPage &p) { return p.Title == "Index"; }, 30000);
  ASSERT_TRUE(page) << "the debugging port lists no page titled Index";
  EXPECT_EQ(devTools.Evaluate(*page, QStringLiteral("window.open('window.html'), true")), QJsonValue(true))
      << devTools.Error().toStdString();
  // The window's process says what it loaded on the standard error it shares with the app.
  EXPECT_TRUE(WaitForSaid(first, " ok file:///window.html\n")) << "the app's own window asked again";
}

// The notification area of the test's own: the watcher that tray icons register with on the desktop's bus. It
// answers from a thread of its own, as the test's thread waits on the page while the app asks it.
class TStatusNotifierWatcher : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsStatusNotifierHostRegistered)
  Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ RegisteredStatusNotifierItems)

public:
  bool IsStatusNotifierHostRegistered() const { return true; }
  int ProtocolVersion() const { return 0; }
  QStringList RegisteredStatusNotifierItems() const {
    const QMutexLocker lock(&FMutex);
    return FItems;
  }

public slots:
  void RegisterStatusNotifierItem(const QString &service) {
    const QMutexLocker lock(&FMutex);
    FItems << service;
  }
  void RegisterStatusNotifierHost(const QString &) {}

private:
  mutable QMutex FMutex;
  QStringList FItems;
};

// The title of a tray icon's hover text ("ToolTip": icon name, icon pictures, title, text).
QString ToolTipTitle(QDBusConnection &bus, const QString &item) {
  QDBusMessage get =
      QDBusMessage::createMethodCall(item, QStringLiteral("/StatusNotifierItem"),
                                     QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get.setArguments({QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("ToolTip")});
  const QDBusMessage reply = bus.call(get, QDBus::Block, 10000);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
    return QStringLiteral("(no tool tip: %1)").arg(reply.errorMessage());
  const QDBusArgument toolTip = reply.arguments().first().value<QDBusVariant>().variant().value<QDBusArgument>();
  QString iconName, title, text;
  toolTip.beginStructure();
  toolTip >> iconName;
  toolTip.beginArray();
  while (!toolTip.atEnd()) {
    int width = 0, height = 0;
    QByteArray pixels;
    toolTip.beginStructure();
    toolTip >> width >> height >> pixels;
    toolTip.endStructure();
  }
  toolTip.endArray();
  toolTip >> title >> text;
  toolTip.endStructure();
  return title;
}

// The app's Name, not its file's ("Test App_Win64.exe"), names the application: the class of its windows and the
// hover text of its tray icon, read from a desktop bus of the test's own.
TEST_F(RuntimeWindowTest, TheAppsNameNamesItsWindowsAndItsTrayIcon) {
  if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
    GTEST_SKIP() << "no dbus-daemon for a desktop bus";
  QProcess daemon;
  daemon.start(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
  const auto stopDaemon = qScopeGuard([&daemon] {
    QDBusConnection::disconnectFromBus(QStringLiteral("tray-test"));
    daemon.kill();
    daemon.waitForFinished();
  });
  ASSERT_TRUE(WaitUntil([&daemon] { return daemon.canReadLine(); }, 30000)) << "the bus did not start";
  const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
  QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("tray-test"));
  QThread answering;
  TStatusNotifierWatcher watcher;
  watcher.moveToThread(&answering);
  answering.start();
  const auto stopAnswering = qScopeGuard([&answering] {
    answering.quit();
    answering.wait();
  });
  ASSERT_TRUE(bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                                 QDBusConnection::ExportAllProperties | QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")))
      << bus.lastError().message().toStdString();

  const quint16 port = TDevTools::FreePort();
  QProcessEnvironment environment = Server.Environment();
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
  environment.insert(QStringLiteral("QTWEBENGINE_REMOTE_DEBUGGING"), QStringLiteral("127.0.0.1:%1").arg(port));
  QProcess &app =
      Start(WriteApp(QStringLiteral("com.example.named"), "<!DOCTYPE html><title>Index</title>"), {}, environment);
  ASSERT_EQ(WaitForStartPage(app), "ok file:///index.html");
  EXPECT_FALSE(XdoTool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--pid"),
                        QString::number(app.processId()), QStringLiteral("--class"), QStringLiteral("^Test App$")})
                   .isEmpty())
      << "no window of the app has its Name for class";

  TDevTools devTools(port);
  const auto page = devTools.WaitForPage([](const TDevToolsPage &p) { return p.Title == "Index"; }, 30000);
  ASSERT_TRUE(page) << "the debugging port lists no page titled Index";
  EXPECT_EQ(devTools.Evaluate(*page, QStringLiteral("vkr.trayMenu.showIcon()")), QJsonValue(true))
      << devTools.Error().toStdString();
  ASSERT_TRUE(WaitUntil([&watcher] { return !watcher.RegisteredStatusNotifierItems().isEmpty(); }, 30000))
      << "no tray icon registered";
  EXPECT_EQ(ToolTipTitle(bus, watcher.RegisteredStatusNotifierItems().first()).toStdString(), "Test App");
}

} // namespace

#include "RuntimeProcessTest.moc"
