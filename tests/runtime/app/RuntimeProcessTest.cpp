#include "CompiledApp.h"
#include "shared/archive/AppArchiveNames.h"
#include "support/DevTools.h"
#include "support/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace vantorel;
using namespace vantorel::test;

namespace {

const QByteArray kLoadFinished = "vantorel-startup load-finished ";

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
                   const std::map<QString, QByteArray> &moreMembers = {}) {
    TCompiledApp app = TCompiledApp::Minimal(appID, ReadAll(DistDir() + "Binaries/Win64/WebView2Loader.dll"));
    app.Stub = DistDir() + QStringLiteral("Binaries/Win64/VantorelRuntime.dll");
    app.Ini.WriteBool(QStringLiteral("AllowInstances"), allowInstances);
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
      if (const qsizetype at = output.indexOf(kLoadFinished); at >= 0 && output.indexOf('\n', at) > at)
        return QString::fromUtf8(output.mid(at + kLoadFinished.size(), output.indexOf('\n', at) - at - kLoadFinished.size()))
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
  ASSERT_TRUE(app.state() == QProcess::NotRunning || app.waitForFinished(60000)) << "the page's close did not end the app";
  EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(app.exitCode(), 0);
}

// What the page sees, read through the engine's own debugging port as a test of a whole program reads it: the
// page object answers in a compiled app and says it runs there.
TEST_F(RuntimeProcessTest, ThePageObjectAnswersThePageInACompiledApp) {
  const quint16 port = TDevTools::FreePort();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QTWEBENGINE_REMOTE_DEBUGGING"), QStringLiteral("127.0.0.1:%1").arg(port));
  QProcess &app = Start(WriteApp(QStringLiteral("com.example.debugged"), "<!DOCTYPE html><title>Index</title>"), {},
                        environment);
  ASSERT_EQ(WaitForStartPage(app), "ok file:///index.html");
  TDevTools devTools(port);
  const auto page = devTools.WaitForPage([](const TDevToolsPage &p) { return p.Title == "Index"; }, 30000);
  ASSERT_TRUE(page) << "the debugging port lists no page titled Index";
  EXPECT_EQ(devTools.Evaluate(*page, QStringLiteral("vkr.isRuntime()")), QJsonValue(true)) << devTools.Error().toStdString();
  EXPECT_EQ(devTools.Evaluate(*page, QStringLiteral("vkr.hello()")), QJsonValue(QStringLiteral("2026.8"))) << devTools.Error().toStdString();
  EXPECT_EQ(devTools.Evaluate(*page, QStringLiteral("location.href")), QJsonValue(QStringLiteral("file:///index.html")));
}

// A large member goes to its file while the page goes on calling, and arrives whole.
TEST_F(RuntimeProcessTest, APageExtractsALargeMemberOfItsApp) {
  QByteArray big(6 * 1024 * 1024, Qt::Uninitialized);
  for (qsizetype i = 0; i < big.size(); ++i)
    big[i] = char(i * 7 + i / 4093);
  const quint16 port = TDevTools::FreePort();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QTWEBENGINE_REMOTE_DEBUGGING"), QStringLiteral("127.0.0.1:%1").arg(port));
  QProcess &app = Start(WriteApp(QStringLiteral("com.example.extract"), "<!DOCTYPE html><title>Index</title>", false,
                                 {{QStringLiteral("testapp/media/big.bin"), big}}),
                        {}, environment);
  ASSERT_EQ(WaitForStartPage(app), "ok file:///index.html");
  TDevTools devTools(port);
  const auto page = devTools.WaitForPage([](const TDevToolsPage &p) { return p.Title == "Index"; }, 30000);
  ASSERT_TRUE(page) << "the debugging port lists no page titled Index";
  const QString target = Dir.filePath(QStringLiteral("out/big.bin"));
  QDir().mkpath(Dir.filePath(QStringLiteral("out")));
  const QString script = QStringLiteral(R"(Promise.all([
      vkr.files.extractFile({sourceFile: "/media/big.bin", targetFile: %1}), vkr.hello()]).then(function (answers) {
    return answers[0] === true && answers[1] === "2026.8";
  }))").arg(QString::fromUtf8(QJsonDocument(QJsonArray{target}).toJson(QJsonDocument::Compact)).mid(1).chopped(1));
  EXPECT_EQ(devTools.Evaluate(*page, script), QJsonValue(true)) << devTools.Error().toStdString();
  EXPECT_TRUE(ReadAll(target) == big);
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
      EXPECT_FALSE(second.readAllStandardError().contains(kLoadFinished));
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
      {DistDir() + QStringLiteral("Binaries/Win64/VantorelRuntime.dll"), "Error: This is not a valid Windows application."},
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

} // namespace
