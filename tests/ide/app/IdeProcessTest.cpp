// The IDE as a user meets it: the installed program on an X display of the test's own, driven by its keys.
#include "ai/clients/TestPeer.h"
#include "ide/docking/ProgramLayout.h"
#include "shared/config/ProgramConfig.h"
#include "shared/core/ProgramPaths.h"
#include "shared/project/ProjectFile.h"
#include "support/DevTools.h"
#include "support/LoopbackHttpServer.h"
#include "support/PictureContrast.h"
#include "support/TestSupport.h"
#include "support/XServer.h"
#include "support/XdgOpenStub.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocalServer>
#include <QLockFile>
#include <QPoint>
#include <QRect>
#include <QRegularExpression>
#include <QSet>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vantorel;
using vantorel::ide::TProgramLayout;

namespace {

// A streamed Ollama chat answer made of these pieces.
test::TPeerScenario OllamaAnswer(const QStringList &pieces) {
  QByteArray body = test::HttpHead(200, "OK", "application/x-ndjson");
  for (const QString &piece : pieces)
    body += QJsonDocument(QJsonObject{{"model", "gemma3"},
                                      {"created_at", "2025-01-01T00:00:00Z"},
                                      {"message", QJsonObject{{"role", "assistant"}, {"content", piece}}},
                                      {"done", false}})
                .toJson(QJsonDocument::Compact) +
            "\n";
  body += R"({"model":"gemma3","created_at":"2025-01-01T00:00:01Z","message":{"role":"assistant","content":""},)"
          R"("done":true,"done_reason":"stop"})"
          "\n";
  return test::TPeerScenario{test::TPeerStep::Write(body), test::TPeerStep::Close()};
}

class IdeProcessTest : public ::testing::Test {
protected:
  explicit IdeProcessTest(test::TXServer::TWindowManager windowManager = test::TXServer::TWindowManager::None,
                          const QString &screen = "1600x1000x24")
      : Server(screen, windowManager) {}

  void SetUp() override {
    if (Server.Display().isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty())
      GTEST_SKIP() << "no Xvfb or xdotool to drive the IDE with";
    // The test's own HOME and runtime folder reach the IDE through the inherited environment.
    Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert("DISPLAY", Server.Display());
    Environment.insert("QT_QPA_PLATFORM", "xcb");
  }
  void TearDown() override {
    if (Ide.state() != QProcess::NotRunning) {
      Ide.kill();
      Ide.waitForFinished();
    }
  }

  QString WriteProject(const QString &name) {
    TAppProject project;
    project.AppName = name;
    const QString path = Projects.filePath(name + ".vkr");
    EXPECT_TRUE(TProjectFile::SaveToFile(project, path));
    return path;
  }

  // A project called name in a folder of its own beside its index page; the folder, ending in "/". The project
  // file is <folder><name>.vkr.
  QString WriteAppFolder(const QString &name, const QByteArray &indexHtml) {
    const QString folder = Projects.filePath(name) + "/";
    test::WriteAll(folder + "index.html", indexHtml);
    TAppProject project;
    project.AppName = name;
    project.IndexHtmlFilePath = folder + "index.html";
    EXPECT_TRUE(TProjectFile::SaveToFile(project, folder + name + ".vkr"));
    return folder;
  }

  // The user trusts the folder (as the IDE keeps it), so its project builds without a question.
  static void TrustFolder(const QString &folder) {
    TProgramConfig config(TProgramPaths::GetUserConfigDir() + "General.xml");
    config.TrustedProjects.Trust(folder);
    ASSERT_TRUE(config.SaveConfig());
  }

  // The installed IDE with the arguments given; true once its main window shows.
  bool StartIde(const QStringList &arguments = {}) {
    Ide.setProcessEnvironment(Environment);
    Ide.setProcessChannelMode(QProcess::ForwardedChannels);
    Ide.start(test::DistDir() + "Vantorel", arguments);
    return Ide.waitForStarted() && !MainWindow().isEmpty();
  }

  // Opens the web engine's debugging port of the IDE started next; the port, for test::TDevTools.
  quint16 OpenDebuggingPort() {
    const quint16 port = test::TDevTools::FreePort();
    Environment.insert("QTWEBENGINE_REMOTE_DEBUGGING", QString("127.0.0.1:%1").arg(port));
    return port;
  }

  QString MainWindow() {
    return XdoTool({"search", "--onlyvisible", "--name", "^Keldane Vantorel 2026"}).section('\n', 0, 0);
  }

  // Where the page's top left corner lies on the screen, told by the mouse moved over the window at x, y, a point the
  // page covers; nothing when the page never saw the mouse.
  std::optional<QPoint> PageOrigin(test::TDevTools &devTools, const test::TDevToolsPage &page, const QString &window,
                                   int x, int y) {
    devTools.Evaluate(page, "addEventListener('mousemove', e => window.origin_ = [e.screenX - e.clientX, "
                            "e.screenY - e.clientY]), true");
    QJsonArray origin;
    test::WaitUntil(
        [&] {
          XdoTool({"mousemove", "--sync", "--window", window, QString::number(x), QString::number(y)});
          XdoTool({"mousemove_relative", "--sync", "1", "1"});
          origin = devTools.Evaluate(page, "window.origin_ || null").toArray();
          return origin.size() == 2;
        },
        30000);
    if (origin.size() != 2)
      return std::nullopt;
    return QPoint(origin[0].toInt(), origin[1].toInt());
  }

  // xdotool's output, once it succeeds within the time given.
  QString XdoTool(const QStringList &arguments, int timeoutMs = 30000) {
    return ToolOutput("xdotool", arguments, timeoutMs);
  }

  // The output of an X tool run on the test's display, once it succeeds within the time given.
  QString ToolOutput(const QString &program, const QStringList &arguments, int timeoutMs = 30000) {
    QString output;
    test::WaitUntil(
        [&] {
          QProcess tool;
          tool.setProcessEnvironment(Environment);
          tool.start(program, arguments);
          if (!tool.waitForFinished(10000) || tool.exitCode() != 0)
            return false;
          output = QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
          return true;
        },
        timeoutMs);
    return output;
  }

  test::TXServer Server;
  QProcessEnvironment Environment;
  QTemporaryDir Projects;
  QProcess Ide;
};

TEST_F(IdeProcessTest, StartsOpensHandsOverAndExitsWritingItsFiles) {
  const QString program = test::DistDir() + "Vantorel";
  const QString first = WriteProject("First");
  const QString second = WriteProject("Second");
  Ide.setProcessEnvironment(Environment);
  Ide.setProcessChannelMode(QProcess::ForwardedChannels);
  Ide.start(program, {first});
  ASSERT_TRUE(Ide.waitForStarted());

  ASSERT_FALSE(MainWindow().isEmpty()) << "no main window appeared";

  // A later start with a path relative to its own folder ends at once; the running IDE opens the project.
  QProcess later;
  later.setProcessEnvironment(Environment);
  later.setWorkingDirectory(Projects.path());
  later.start(program, {"Second.vkr"});
  ASSERT_TRUE(later.waitForFinished(30000));
  EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(later.exitCode(), 0);
  EXPECT_EQ(Ide.state(), QProcess::Running);

  // File, then Exit, by their mnemonics.
  XdoTool({"windowfocus", "--sync", MainWindow()});
  XdoTool({"key", "--clearmodifiers", "alt+f"});
  XdoTool({"key", "x"});
  ASSERT_TRUE(Ide.waitForFinished(30000)) << "File > Exit did not end the IDE";
  EXPECT_EQ(Ide.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(Ide.exitCode(), 0);

  const QByteArray config = test::ReadAll(TProgramPaths::GetUserConfigDir() + "General.xml");
  EXPECT_TRUE(config.contains(first.toUtf8())) << "the project named at start was not opened";
  EXPECT_TRUE(config.contains(second.toUtf8())) << "the handed-over project was not opened";
  const auto layout = TProgramLayout::ReadFromFile(TProgramPaths::GetUserConfigDir() + "ProgramLayout.xml");
  ASSERT_TRUE(layout) << layout.error().toStdString();
  EXPECT_FALSE(layout->Panels.isEmpty());
}

// F9 builds the opened project. File > Exit while it runs asks whether to cancel the build and close: No keeps both,
// the build ends with its apps and the IDE stays; Yes to the next build's question cancels it, which leaves those
// apps as they were, and the IDE ends once the build has cleaned up. The configured signing tool holds each build
// at its last step, at a gate the test opens once the question is answered; it leaves a mark when it waits there,
// so that Exit comes while the build is surely held (a build cancelled before it is ends at once).
TEST_F(IdeProcessTest, ExitDuringABuildAsksAndYesCancelsItThenEnds) {
  const QString gate = Projects.filePath("gate");
  ASSERT_EQ(::mkfifo(QFile::encodeName(gate).constData(), 0600), 0);
  const QString waiting = Projects.filePath("waiting");
  const QString signer = Projects.filePath("signer");
  test::WriteAll(signer, "#!/bin/sh\n: > '" + waiting.toUtf8() + "'\nexec timeout 60 sh -c 'read line < \"$0\"' '" +
                             gate.toUtf8() + "'\n");
  QFile::setPermissions(signer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  {
    TProgramConfig config(TProgramPaths::GetUserConfigDir() + "General.xml");
    config.SigningTools.SigningTools = {"Signer\u00B6\"" + signer + "\" %EXE%"};
    ASSERT_TRUE(config.SaveConfig());
  }
  const QString app = Projects.filePath("Big") + "/";
  test::WriteAll(app + "index.html", "<html>big</html>");
  TAppProject project;
  project.AppName = "Big";
  project.IndexHtmlFilePath = app + "index.html";
  project.SigningToolName = "Signer";
  ASSERT_TRUE(TProjectFile::SaveToFile(project, app + "Big.vkr"));
  TrustFolder(app);
  ASSERT_TRUE(StartIde({app + "Big.vkr"})) << "no main window appeared";

  // Lets a signing run waiting at the gate through, if one waits.
  const auto openGate = [&] {
    const int fd = ::open(QFile::encodeName(gate).constData(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) {
      EXPECT_EQ(::write(fd, "go\n", 3), 3);
      ::close(fd);
    }
  };
  const QStringList progressWindow = {"search", "--onlyvisible", "--name", "^Compile Big$"};
  const QStringList question = {"search", "--onlyvisible", "--name", "^Confirmation$"};
  // F9 until a build shows its progress (the project opens once the window is up); once it waits at the gate,
  // File > Exit.
  const auto buildThenExit = [&] {
    QFile::remove(waiting);
    if (!test::WaitUntil(
            [&] {
              XdoTool({"windowfocus", "--sync", MainWindow()});
              XdoTool({"key", "F9"});
              return !XdoTool(progressWindow, 1000).isEmpty();
            },
            30000) ||
        !test::WaitUntil([&] { return QFile::exists(waiting); }, 60000))
      return QString();
    XdoTool({"windowfocus", "--sync", MainWindow()});
    XdoTool({"key", "--clearmodifiers", "alt+f"});
    XdoTool({"key", "x"});
    return XdoTool(question, 30000).section('\n', 0, 0);
  };

  const QString firstQuestion = buildThenExit();
  ASSERT_FALSE(firstQuestion.isEmpty()) << "Exit during the build asked nothing";
  // No, the default button: Return.
  XdoTool({"windowfocus", "--sync", firstQuestion});
  XdoTool({"key", "Return"});
  ASSERT_TRUE(test::WaitUntil([&] { return XdoTool(question, 200).isEmpty(); }, 30000));
  EXPECT_TRUE(test::WaitUntil(
      [&] {
        openGate();
        return XdoTool(progressWindow, 200).isEmpty();
      },
      60000))
      << "the build never ended";
  EXPECT_EQ(Ide.state(), QProcess::Running) << "No closed the IDE";
  const QByteArray x64 = test::ReadAll(app + "Big_Win64.exe"), x86 = test::ReadAll(app + "Big_Win32.exe");
  ASSERT_FALSE(x64.isEmpty() || x86.isEmpty()) << "the build went on to its end";
  const QStringList appFolder = QDir(app).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

  const QString secondQuestion = buildThenExit();
  ASSERT_FALSE(secondQuestion.isEmpty()) << "Exit during the second build asked nothing";
  // Yes: the button before the default one.
  XdoTool({"windowfocus", "--sync", secondQuestion});
  XdoTool({"key", "shift+Tab", "space"});
  ASSERT_TRUE(test::WaitUntil([&] { return XdoTool(question, 200).isEmpty(); }, 30000));
  EXPECT_EQ(Ide.state(), QProcess::Running) << "the IDE waits for the build";
  ASSERT_TRUE(test::WaitUntil(
      [&] {
        openGate();
        return Ide.waitForFinished(100);
      },
      60000))
      << "the IDE did not end after the cancelled build";
  EXPECT_EQ(Ide.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(Ide.exitCode(), 0);
  EXPECT_EQ(test::ReadAll(app + "Big_Win64.exe"), x64) << "the cancelled build replaced the app";
  EXPECT_EQ(test::ReadAll(app + "Big_Win32.exe"), x86);
  EXPECT_EQ(QDir(app).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), appFolder)
      << "no partial file";
}

// File > Save as, the name typed being that of a folder in the IDE's working folder (not in the dialog's): the
// project is saved with its extension, where the dialog shows.
TEST_F(IdeProcessTest, SaveAsUnderTheNameOfAWorkingFolderKeepsTheExtension) {
  const QString app = WriteAppFolder("Saved", "<html>saved</html>");
  ASSERT_TRUE(QDir().mkpath(Projects.filePath("MyFirstApp")));
  Ide.setWorkingDirectory(Projects.path());
  ASSERT_TRUE(StartIde({app + "Saved.vkr"})) << "no main window appeared";

  const QString saved = app + "MyFirstApp.vkr";
  ASSERT_TRUE(test::WaitUntil(
      [&] {
        XdoTool({"windowfocus", "--sync", MainWindow()});
        XdoTool({"key", "Escape"}); // a menu left open by the round before
        XdoTool({"key", "--clearmodifiers", "alt+f"});
        XdoTool({"key", "a"});
        const QString dialog = XdoTool({"search", "--onlyvisible", "--name", "^Save app$"}, 2000);
        if (dialog.isEmpty())
          return false; // the project is not open yet
        XdoTool({"windowfocus", "--sync", dialog.section('\n', 0, 0)});
        XdoTool({"key", "ctrl+a"});
        XdoTool({"type", "MyFirstApp"});
        XdoTool({"key", "Return"});
        return test::WaitUntil([&] { return QFileInfo::exists(saved); }, 5000);
      },
      60000))
      << "the project never reached " << saved.toStdString();
  EXPECT_FALSE(QFileInfo::exists(app + "MyFirstApp")) << "saved without its extension";
  EXPECT_TRUE(test::ReadAll(saved).contains("<IndexHtml>index.html</IndexHtml>"));

  XdoTool({"windowfocus", "--sync", MainWindow()});
  XdoTool({"key", "--clearmodifiers", "alt+f"});
  XdoTool({"key", "x"});
  ASSERT_TRUE(Ide.waitForFinished(30000)) << "File > Exit did not end the IDE";
  EXPECT_EQ(Ide.exitCode(), 0);
}

// App > App options by its mnemonics, the app name typed into its page, Ctrl+S: the project file on disk holds it.
TEST_F(IdeProcessTest, AppOptionsEditedByKeysAreSavedIntoTheProjectFile) {
  const QString app = WriteAppFolder("Named", "<html>named</html>");
  ASSERT_TRUE(StartIde({app + "Named.vkr"})) << "no main window appeared";

  // The project opens once the window is up; App options is enabled from then on. The pane opens with its tree
  // focused on the first page: Down chooses Information, Tab reaches the app name.
  const auto named = [&] { return test::ReadAll(app + "Named.vkr").contains("<Name>Typed by keys</Name>"); };
  ASSERT_TRUE(test::WaitUntil(
      [&] {
        XdoTool({"windowfocus", "--sync", MainWindow()});
        XdoTool({"key", "--clearmodifiers", "alt+a"});
        XdoTool({"key", "a"});
        XdoTool({"key", "Home", "Down", "Tab", "ctrl+a"});
        XdoTool({"type", "Typed by keys"});
        XdoTool({"key", "ctrl+s"});
        return test::WaitUntil(named, 2000);
      },
      60000))
      << "the typed name never reached the project file";
  EXPECT_TRUE(test::ReadAll(app + "Named.vkr").contains("<IndexHtml>index.html</IndexHtml>"));

  // Saved, the project closes without asking.
  XdoTool({"windowfocus", "--sync", MainWindow()});
  XdoTool({"key", "--clearmodifiers", "alt+f"});
  XdoTool({"key", "x"});
  ASSERT_TRUE(Ide.waitForFinished(30000)) << "File > Exit did not end the IDE";
  EXPECT_EQ(Ide.exitCode(), 0);
}

// F3 with the Ollama address on a loopback peer: the chat page greets the IDE, a prompt typed into the pane and one
// sent by the page reach the peer with the whole conversation, and each streamed answer shows in the page, in order,
// as text.
TEST_F(IdeProcessTest, F3ChatsWithTheConfiguredOllamaInTheChatPage) {
  test::TTestPeer peer;
  {
    TProgramConfig config(TProgramPaths::GetUserConfigDir() + "General.xml");
    config.OllamaAIToolConfig.ApiUrl = peer.Url("/api/");
    ASSERT_TRUE(config.SaveConfig());
  }
  peer.SetScenario(OllamaAnswer({"Hello ", "é€😀 ", "<b>there</b>"}));
  const quint16 port = OpenDebuggingPort();
  ASSERT_TRUE(StartIde()) << "no main window appeared";
  const QString window = MainWindow();

  // The page names itself once the pane has answered its greeting.
  test::TDevTools devTools(port);
  // F3 again only while no chat page exists: a later F3 reloads the page, emptying it behind the test's back.
  const auto isChatPage = [](const test::TDevToolsPage &p) { return p.Url.endsWith("/AITools/Chat/en-US/index.html"); };
  std::optional<test::TDevToolsPage> page;
  ASSERT_TRUE(test::WaitUntil(
      [&] {
        if (!devTools.WaitForPage(isChatPage, 0)) {
          XdoTool({"windowfocus", "--sync", window});
          XdoTool({"key", "--clearmodifiers", "F3"});
        }
        page = devTools.WaitForPage(
            [&](const test::TDevToolsPage &p) { return isChatPage(p) && p.Title == "Chat conversation"; }, 5000);
        return page.has_value();
      },
      60000))
      << "F3 showed no chat page";
  const auto lastAnswer = [&] {
    return devTools
        .Evaluate(*page, "document.querySelector('.typing') ? '' : "
                         "(document.querySelector('.answer:last-child .bubble') || {}).textContent || ''")
        .toString();
  };

  // The pane's prompt has the focus once the pane first shows.
  XdoTool({"windowfocus", "--sync", window});
  XdoTool({"type", "--delay", "20", "Greet me"});
  XdoTool({"key", "ctrl+Return"});
  ASSERT_TRUE(test::WaitUntil([&] { return lastAnswer() == QString::fromUtf8("Hello é€😀 <b>there</b>"); }, 30000))
      << lastAnswer().toStdString();
  EXPECT_EQ(devTools.Evaluate(*page, "document.querySelectorAll('.bubble b').length"), QJsonValue(0))
      << "markup from the model ran in the page";
  EXPECT_EQ(devTools.Evaluate(*page, "document.querySelector('.user .bubble').textContent"), QJsonValue("Greet me"))
      << devTools.Error().toStdString();

  peer.SetScenario(OllamaAnswer({"Fine, ", "thanks."}));
  devTools.Evaluate(*page, "document.getElementById('prompt').value = 'And you?', "
                           "document.getElementById('send').click(), true");
  ASSERT_TRUE(test::WaitUntil([&] { return lastAnswer() == "Fine, thanks."; }, 30000)) << lastAnswer().toStdString();

  const QList<test::TRecordedRequest> requests = peer.Requests();
  ASSERT_EQ(requests.size(), 2);
  EXPECT_EQ(requests[1].Method, "POST");
  EXPECT_EQ(requests[1].Path, "/api/chat");
  const QJsonObject body = QJsonDocument::fromJson(requests[1].Body).object();
  EXPECT_EQ(body.value("model"), QJsonValue("gemma3"));
  EXPECT_EQ(body.value("stream"), QJsonValue(true));
  EXPECT_EQ(body.value("messages").toArray(),
            (QJsonArray{QJsonObject{{"role", "user"}, {"content", "Greet me"}},
                        QJsonObject{{"role", "assistant"}, {"content", QString::fromUtf8("Hello é€😀 <b>there</b>")}},
                        QJsonObject{{"role", "user"}, {"content", "And you?"}}}));

  XdoTool({"windowfocus", "--sync", window});
  XdoTool({"key", "--clearmodifiers", "alt+f"});
  XdoTool({"key", "x"});
  ASSERT_TRUE(Ide.waitForFinished(30000)) << "File > Exit did not end the IDE";
  EXPECT_EQ(Ide.exitCode(), 0);
}

// The project named at start shows its index page in its preview with the page object, which answers as outside a
// compiled app; a trusted project's page that asks to minimize the window or to close the app gets the message and
// the IDE stays.
TEST_F(IdeProcessTest, PreviewShowsTheIndexPageAndTheIdeOutlivesAppClose) {
  const QString app =
      WriteAppFolder("Shown", "<!doctype html><html><head><title>Shown index</title></head><body>shown</body></html>");
  TrustFolder(app);
  const quint16 port = OpenDebuggingPort();
  ASSERT_TRUE(StartIde({app + "Shown.vkr"})) << "no main window appeared";

  test::TDevTools devTools(port);
  const auto page = devTools.WaitForPage([](const test::TDevToolsPage &p) { return p.Title == "Shown index"; }, 60000);
  ASSERT_TRUE(page) << "no page of the debugging port shows the project's index page";
  EXPECT_EQ(page->Url.toStdString(), "file:///index.html");
  EXPECT_EQ(devTools.Evaluate(*page, "vkr.isRuntime()"), QJsonValue(false)) << devTools.Error().toStdString();

  // Neither call answers: the page goes on at once, the IDE shows the message of each and stays as it was.
  const QStringList message = {"search", "--onlyvisible", "--name", "^Information$"};
  for (const char *call : {"vkr.window.setState({state: 'minimized'})", "vkr.app.close()"}) {
    SCOPED_TRACE(call);
    EXPECT_EQ(devTools.Evaluate(*page, QString("%1; 'asked'").arg(call)), QJsonValue("asked"))
        << devTools.Error().toStdString();
    ASSERT_FALSE(XdoTool(message).isEmpty()) << "no message about the call";
    XdoTool({"windowfocus", "--sync", XdoTool(message).section('\n', 0, 0)});
    XdoTool({"key", "Return"});
    EXPECT_TRUE(test::WaitUntil([&] { return XdoTool(message, 500).isEmpty(); }, 10000)) << "the message stays";
    EXPECT_EQ(Ide.state(), QProcess::Running) << "the IDE closed with the page's app";
    EXPECT_FALSE(MainWindow().isEmpty()) << "the IDE's window is gone from sight";
    EXPECT_EQ(devTools.Evaluate(*page, "vkr.hello()"), QJsonValue("2026.8")) << "the preview goes on answering";
  }

  // A page calling in a loop: one message, shown once; the IDE can be used again once it is closed.
  EXPECT_EQ(devTools.Evaluate(*page, "for (let i = 0; i < 300; ++i) vkr.window.getSize(); 'asked'"),
            QJsonValue("asked"));
  const QString shown = XdoTool(message);
  ASSERT_FALSE(shown.isEmpty()) << "no message about the calls";
  EXPECT_EQ(shown.count('\n'), 0) << "more than one message at a time";
  XdoTool({"windowfocus", "--sync", shown.section('\n', 0, 0)});
  XdoTool({"key", "Return"});
  EXPECT_EQ(devTools.Evaluate(*page, "vkr.hello()"), QJsonValue("2026.8"));
  EXPECT_TRUE(XdoTool(message, 1000).isEmpty()) << "the calls made while the message showed brought another";

  XdoTool({"windowfocus", "--sync", MainWindow()});
  XdoTool({"key", "--clearmodifiers", "alt+f"});
  XdoTool({"key", "x"});
  ASSERT_TRUE(Ide.waitForFinished(30000)) << "File > Exit did not end the IDE";
  EXPECT_EQ(Ide.exitCode(), 0);
}

// A project whose index page is missing shows the engine's page for a missing file, which names the fault.
TEST_F(IdeProcessTest, PreviewOfAMissingIndexPageSaysItIsNotFound) {
  const QString app = WriteAppFolder("Gone", "<!doctype html><title>Gone</title>");
  ASSERT_TRUE(QFile::remove(app + "index.html"));
  const quint16 port = OpenDebuggingPort();
  ASSERT_TRUE(StartIde({app + "Gone.vkr"})) << "no main window appeared";
  test::TDevTools devTools(port);
  const auto page = devTools.WaitForPage(
      [](const test::TDevToolsPage &p) { return p.Url.endsWith(QLatin1String("/index.html")); }, 60000);
  ASSERT_TRUE(page) << "the debugging port lists no page for the index page";
  const QString shown = devTools.WaitForText(*page, QStringLiteral("ERR_"), 30000);
  EXPECT_TRUE(shown.contains(QLatin1String("ERR_FILE_NOT_FOUND"))) << shown.toStdString();
}

// Without a session runtime folder (su, some remote sessions), another user who made the IDE's folder in the
// temporary folder first, with a socket listening in it, gets nothing: the IDE starts on its own and opens its
// project, and no start talks to that socket.
TEST_F(IdeProcessTest, AnotherUsersSocketInTheTemporaryFolderIsNeverUsed) {
  QTemporaryDir temp;
  const QString runtime = test::RuntimeFolderIn(temp.path());
  ASSERT_TRUE(QDir().mkdir(runtime));
  // The folder, and the names right in the temporary folder that a start once fell back to, lock held.
  const QString fixedName = temp.filePath(QString("vantorel-ide-%1").arg(::geteuid()));
  QLockFile fixedLock(fixedName + ".lock");
  ASSERT_TRUE(fixedLock.tryLock(0));
  QLocalServer hostile, hostileFixed;
  ASSERT_TRUE(hostile.listen(runtime + "/vantorel-ide"));
  ASSERT_TRUE(hostileFixed.listen(fixedName));
  QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  for (const QString &path : {runtime, runtime + "/vantorel-ide", fixedName, fixedName + ".lock"})
    if (!test::GiveToAnotherUser(path))
      GTEST_SKIP() << "only root can make a folder another user's";
  Environment.remove("XDG_RUNTIME_DIR");
  Environment.insert("TMPDIR", temp.path());
  const QString app = WriteAppFolder("Mine", "<!doctype html><html><head><title>Mine</title></head></html>");
  const quint16 port = OpenDebuggingPort();
  ASSERT_TRUE(StartIde({app + "Mine.vkr"})) << "the IDE did not start";
  test::TDevTools devTools(port);
  EXPECT_TRUE(devTools.WaitForPage([](const test::TDevToolsPage &p) { return p.Title == "Mine"; }, 60000))
      << "the project was not opened";
  EXPECT_FALSE(hostile.waitForNewConnection(0)) << "the IDE talked to another user's socket";
  EXPECT_FALSE(hostileFixed.waitForNewConnection(0)) << "the IDE talked to another user's socket";
  EXPECT_EQ(Ide.state(), QProcess::Running);
}

// With a window manager, as a user's desktop has one.
class IdeWindowTest : public IdeProcessTest {
protected:
  explicit IdeWindowTest(const QString &screen = "1600x1000x24")
      : IdeProcessTest(test::TXServer::TWindowManager::Openbox, screen) {}
};

// The IDE starts without any page shown; the first page then shown, by F1 or F3, keeps the window the user works in:
// the same window, still active, its keys and menu mnemonics still reaching it (Alt+F, then Exit, without the window
// being focused again).
TEST_F(IdeWindowTest, FirstPageShownKeepsTheWindowAndItsKeyboardFocus) {
  const struct {
    const char *Key;
    QString Title;
  } cases[] = {{"F1", "Vantorel Help"}, {"F3", "Chat conversation"}};
  for (const auto &row : cases) {
    SCOPED_TRACE(row.Key);
    {
      TProgramConfig config(TProgramPaths::GetUserConfigDir() + "General.xml");
      config.Behaviour.ShowWelcomePage = false;
      config.Behaviour.CheckForNewReleasesAtStart = false;
      ASSERT_TRUE(config.SaveConfig());
      TProgramLayout layout;
      layout.Panels = {{.Id = ide::TDockPanelId::Welcome, .Visible = false}};
      ASSERT_TRUE(layout.WriteToFile(TProgramPaths::GetUserConfigDir() + "ProgramLayout.xml"));
    }
    const quint16 port = OpenDebuggingPort();
    ASSERT_TRUE(StartIde()) << "no main window appeared";
    const QString window = MainWindow();
    ASSERT_TRUE(test::WaitUntil([&] { return XdoTool({"getactivewindow"}, 1000) == window; }, 30000))
        << "the window manager never activated the main window";
    test::TDevTools devTools(port);

    XdoTool({"key", row.Key});
    ASSERT_TRUE(devTools.WaitForPage([&](const test::TDevToolsPage &page) { return page.Title == row.Title; }, 30000))
        << row.Key << " showed no page";
    EXPECT_EQ(MainWindow().toStdString(), window.toStdString()) << "the main window was made anew";
    EXPECT_EQ(XdoTool({"getactivewindow"}, 1000).toStdString(), window.toStdString())
        << "the main window lost the keyboard focus";

    XdoTool({"key", "--clearmodifiers", "alt+f"});
    XdoTool({"key", "x"});
    ASSERT_TRUE(Ide.waitForFinished(30000)) << "Alt+F, X did not reach the window's menu";
    EXPECT_EQ(Ide.exitCode(), 0);
  }
}

// A right click in a project's preview is the page's: without the project's context menu nothing shows (not the
// documents' tab menu of the IDE); with it, the page's own menu shows, once. Read from the X server: the windows
// shown at the point clicked.
TEST_F(IdeWindowTest, RightClickInThePreviewShowsOnlyThePagesOwnMenu) {
  for (const bool allowed : {false, true}) {
    SCOPED_TRACE(allowed ? "context menu allowed" : "context menu not allowed");
    const QString folder = Projects.filePath(allowed ? "Allowed" : "Plain") + "/";
    test::WriteAll(folder + "index.html",
                   "<!doctype html><html><head><title>Menus</title><script>let clicks = 0; "
                   "addEventListener('contextmenu', () => { document.title = 'right clicks ' + ++clicks; });"
                   "</script></head><body style=\"background: #cfc\">menus</body></html>");
    TAppProject project;
    project.AppName = "Menus";
    project.IndexHtmlFilePath = folder + "index.html";
    project.AllowContextMenu = allowed;
    ASSERT_TRUE(TProjectFile::SaveToFile(project, folder + "Menus.vkr"));
    const quint16 port = OpenDebuggingPort();
    ASSERT_TRUE(StartIde({folder + "Menus.vkr"})) << "no main window appeared";
    test::TDevTools devTools(port);
    ASSERT_TRUE(devTools.WaitForPage([](const test::TDevToolsPage &p) { return p.Title == "Menus"; }, 60000))
        << "the preview shows no page";

    // The preview fills the middle of the window.
    const QString window = MainWindow();
    XdoTool({"windowactivate", "--sync", window});
    const QString geometry = XdoTool({"getwindowgeometry", window});
    const QRegularExpressionMatch position = QRegularExpression(R"(Position: (\d+),(\d+))").match(geometry);
    const QRegularExpressionMatch size = QRegularExpression(R"(Geometry: (\d+)x(\d+))").match(geometry);
    ASSERT_TRUE(position.hasMatch() && size.hasMatch()) << geometry.toStdString();
    const QPoint click(position.captured(1).toInt() + size.captured(1).toInt() / 2,
                       position.captured(2).toInt() + size.captured(2).toInt() / 2);
    // A page just shown may not take input yet: the click again until the page has had one.
    ASSERT_TRUE(test::WaitUntil(
        [&] {
          // From elsewhere: a pointer that rests where a new window appeared moves nothing into the page.
          XdoTool({"mousemove", "--sync", "1", "1"});
          XdoTool({"mousemove", "--sync", QString::number(click.x()), QString::number(click.y()), "click", "3"});
          return devTools
              .WaitForPage([](const test::TDevToolsPage &p) { return p.Title.startsWith("right clicks"); }, 2000)
              .has_value();
        },
        30000))
        << "the right click did not reach the page";

    // Menus open where the mouse was pressed.
    const auto menusShown = [&] {
      const QString windows = XdoTool({"search", "--onlyvisible", "--name", "", "getwindowgeometry", "%@"});
      return int(windows.count(QString("Position: %1,%2 ").arg(click.x()).arg(click.y())));
    };
    if (allowed) {
      EXPECT_TRUE(test::WaitUntil([&] { return menusShown() == 1; }, 10000)) << "the page's menu did not show";
      XdoTool({"key", "Escape"});
      EXPECT_TRUE(test::WaitUntil([&] { return menusShown() == 0; }, 10000)) << "the page's menu stays";
    } else {
      EXPECT_FALSE(test::WaitUntil([&] { return menusShown() > 0; }, 2000)) << "a menu showed over the page";
    }

    XdoTool({"windowfocus", "--sync", MainWindow()});
    XdoTool({"key", "--clearmodifiers", "alt+f"});
    XdoTool({"key", "x"});
    ASSERT_TRUE(Ide.waitForFinished(30000)) << "File > Exit did not end the IDE";
  }
}

// The chat panel floating in a window of its own keeps that window when its page first appears.
TEST_F(IdeWindowTest, FloatingChatPanelKeepsItsWindowWhenItsPageAppears) {
  {
    TProgramConfig config(TProgramPaths::GetUserConfigDir() + "General.xml");
    config.Behaviour.ShowWelcomePage = false;
    config.Behaviour.CheckForNewReleasesAtStart = false;
    ASSERT_TRUE(config.SaveConfig());
    TProgramLayout layout;
    layout.Panels = {{.Id = ide::TDockPanelId::Welcome, .Visible = false},
                     {.Id = ide::TDockPanelId::AIChatConv,
                      .Visible = true,
                      .Area = Qt::RightDockWidgetArea,
                      .Floating = true,
                      .FloatingBounds = QRect(100, 100, 500, 500)}};
    ASSERT_TRUE(layout.WriteToFile(TProgramPaths::GetUserConfigDir() + "ProgramLayout.xml"));
  }
  const quint16 port = OpenDebuggingPort();
  ASSERT_TRUE(StartIde()) << "no main window appeared";
  const QString window = MainWindow();
  const QStringList chatWindow = {"search", "--onlyvisible", "--name", "Chat conversation$"};
  const QString floating = XdoTool(chatWindow);
  ASSERT_FALSE(floating.isEmpty()) << "the chat panel does not float";

  XdoTool({"windowfocus", "--sync", window});
  XdoTool({"key", "F3"});
  test::TDevTools devTools(port);
  ASSERT_TRUE(
      devTools.WaitForPage([](const test::TDevToolsPage &page) { return page.Title == "Chat conversation"; }, 30000))
      << "F3 showed no chat page";
  EXPECT_EQ(XdoTool(chatWindow).toStdString(), floating.toStdString()) << "the floating panel's window was made anew";
  EXPECT_EQ(MainWindow().toStdString(), window.toStdString());
}

// A click into the chat page's own prompt box leaves the keys there: what the user types next is in the box. The
// panel floats where the test put it, so that the mouse can be put over its page.
TEST_F(IdeWindowTest, KeysTypedAfterAClickInTheChatPromptReachIt) {
  const QRect bounds(100, 100, 600, 700);
  {
    TProgramConfig config(TProgramPaths::GetUserConfigDir() + "General.xml");
    config.Behaviour.ShowWelcomePage = false;
    config.Behaviour.CheckForNewReleasesAtStart = false;
    ASSERT_TRUE(config.SaveConfig());
    TProgramLayout layout;
    layout.Panels = {{.Id = ide::TDockPanelId::Welcome, .Visible = false},
                     {.Id = ide::TDockPanelId::AIChatConv,
                      .Visible = true,
                      .Area = Qt::RightDockWidgetArea,
                      .Floating = true,
                      .FloatingBounds = bounds}};
    ASSERT_TRUE(layout.WriteToFile(TProgramPaths::GetUserConfigDir() + "ProgramLayout.xml"));
  }
  const quint16 port = OpenDebuggingPort();
  ASSERT_TRUE(StartIde()) << "no main window appeared";
  XdoTool({"windowfocus", "--sync", MainWindow()});
  XdoTool({"key", "F3"});
  test::TDevTools devTools(port);
  const auto page =
      devTools.WaitForPage([](const test::TDevToolsPage &p) { return p.Title == "Chat conversation"; }, 30000);
  ASSERT_TRUE(page) << "F3 showed no chat page";

  // Where the page lies on the screen, told by the mouse moved over its lower part; then the box's middle there.
  devTools.Evaluate(*page, "window.addEventListener('mousemove', e => window.origin_ = [e.screenX - e.clientX, "
                           "e.screenY - e.clientY]), true");
  const QString floating = XdoTool({"search", "--onlyvisible", "--name", "Chat conversation$"});
  ASSERT_FALSE(floating.isEmpty()) << "the chat panel does not float";
  QJsonArray place;
  ASSERT_TRUE(test::WaitUntil(
      [&] {
        XdoTool({"mousemove", "--sync", "--window", floating, "300", QString::number(bounds.height() - 150)});
        XdoTool({"mousemove_relative", "--sync", "1", "1"});
        place = devTools
                    .Evaluate(*page, "window.origin_ ? (() => { const r = document.getElementById('prompt')"
                                     ".getBoundingClientRect(); return [origin_[0] + r.left + r.width / 2, "
                                     "origin_[1] + r.top + r.height / 2]; })() : null")
                    .toArray();
        return place.size() == 2;
      },
      30000))
      << "the page never saw the mouse: " << devTools.Error().toStdString();
  XdoTool({"mousemove", "--sync", QString::number(qRound(place[0].toDouble())),
           QString::number(qRound(place[1].toDouble()))});
  XdoTool({"click", "1"});
  const auto boxFocused = [&] {
    return devTools.Evaluate(*page, "document.activeElement.id + ' ' + document.hasFocus()") ==
           QJsonValue("prompt true");
  };
  ASSERT_TRUE(test::WaitUntil(boxFocused, 10000)) << "the prompt box does not have the keys after the click";
  // The pane hears of the click after the box has the keys, and must leave them there. Messages reach it in order:
  // once a greeting sent now is answered, the click has been handled.
  ASSERT_EQ(devTools.Evaluate(*page, "vkr.call(10001, {}).then(() => true)"), QJsonValue(true))
      << devTools.Error().toStdString();
  XdoTool({"type", "--delay", "20", "typed here"});
  EXPECT_TRUE(test::WaitUntil(
      [&] { return devTools.Evaluate(*page, "document.getElementById('prompt').value") == QJsonValue("typed here"); },
      10000))
      << devTools.Evaluate(*page, "document.getElementById('prompt').value").toString().toStdString();
  EXPECT_TRUE(boxFocused()) << "the prompt box lost the keys";
}

// The main window's size as the X server has it, "WIDTHxHEIGHT".
class IdePanelsTest : public IdeWindowTest {
protected:
  using IdeWindowTest::IdeWindowTest;
  QString WindowSize(const QString &window) {
    const QString shell = XdoTool({"getwindowgeometry", "--shell", window});
    const auto value = [&](const QString &name) { return shell.section(name + "=", 1).section('\n', 0, 0); };
    return value("WIDTH") + "x" + value("HEIGHT");
  }
  // Keys to the main window, each string one xdotool key argument.
  void Keys(const QString &window, const QStringList &keys) {
    XdoTool({"windowfocus", "--sync", window});
    for (const QString &key : keys)
      XdoTool({"key", "--clearmodifiers", key});
  }
  // Presses the key until a page of that title shows: a key sent while the window is still being made is lost.
  bool PressUntilPageShows(const QString &window, const QString &key, const QString &title, test::TDevTools &devTools) {
    return test::WaitUntil(
        [&] {
          Keys(window, {key});
          return devTools.WaitForPage([&](const test::TDevToolsPage &p) { return p.Title == title; }, 5000).has_value();
        },
        60000);
  }
};

// Opening panels by their commands, documents and tool panels alike, leaves the main window as large as it was.
TEST_F(IdePanelsTest, OpeningPanelsKeepsTheWindowSize) {
  {
    TProgramConfig config(TProgramPaths::GetUserConfigDir() + "General.xml");
    config.Behaviour.CheckForNewReleasesAtStart = false;
    ASSERT_TRUE(config.SaveConfig());
  }
  const quint16 port = OpenDebuggingPort();
  ASSERT_TRUE(StartIde()) << "no main window appeared";
  const QString window = MainWindow();
  const QString size = WindowSize(window);
  ASSERT_EQ(size.toStdString(), "1427x903");
  test::TDevTools devTools(port);
  ASSERT_TRUE(PressUntilPageShows(window, "F1", "Vantorel Help", devTools)) << "F1 showed no help page";
  const struct {
    const char *Name;
    QStringList Keys;
  } steps[] = {{"Tools > Program options", {"alt+t", "p"}},
               {"View > Program messages", {"alt+v", "p"}},
               {"F2", {"F2"}},
               {"F3", {"F3"}},
               {"View > Program messages again", {"alt+v", "p"}}};
  for (const auto &step : steps) {
    SCOPED_TRACE(step.Name);
    Keys(window, step.Keys);
    // Nothing tells from outside that a tool panel has opened: a window that grows does so as the panel shows, so
    // its size is watched for a while after each step.
    EXPECT_FALSE(test::WaitUntil([&] { return WindowSize(window) != size; }, 2000))
        << "the window grew to " << WindowSize(window).toStdString();
  }
}

// Started in German, the IDE speaks German where the user looks: the floating messages panel's window bears its
// German caption, and the chat page, once F3 has shown it, names itself, its buttons and its empty conversation in
// German (the page comes in English and takes its texts from the IDE).
TEST_F(IdePanelsTest, StartedInGermanItsPanelsAndTheChatPageSpeakGerman) {
  {
    TProgramConfig config(TProgramPaths::GetUserConfigDir() + "General.xml");
    config.GUI.Language = "de-DE";
    config.Behaviour.ShowWelcomePage = false;
    config.Behaviour.CheckForNewReleasesAtStart = false;
    ASSERT_TRUE(config.SaveConfig());
    TProgramLayout layout;
    layout.Panels = {{.Id = ide::TDockPanelId::Welcome, .Visible = false},
                     {.Id = ide::TDockPanelId::Messages,
                      .Visible = true,
                      .Area = Qt::BottomDockWidgetArea,
                      .Floating = true,
                      .FloatingBounds = QRect(40, 60, 500, 200)}};
    ASSERT_TRUE(layout.WriteToFile(TProgramPaths::GetUserConfigDir() + "ProgramLayout.xml"));
  }
  const quint16 port = OpenDebuggingPort();
  ASSERT_TRUE(StartIde()) << "no main window appeared";
  const QString window = MainWindow();
  EXPECT_FALSE(XdoTool({"search", "--onlyvisible", "--name", "^Meldungen$"}).isEmpty())
      << "no window of the messages panel titled in German";

  test::TDevTools devTools(port);
  ASSERT_TRUE(PressUntilPageShows(window, "F3", "Chat-Unterhaltung", devTools)) << "F3 showed no German chat page";
  const auto page =
      devTools.WaitForPage([](const test::TDevToolsPage &p) { return p.Title == "Chat-Unterhaltung"; }, 10000);
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(devTools.Evaluate(*page, "['send', 'clear', 'empty'].map(id => document.getElementById(id).textContent)"
                                     ".concat(document.getElementById('prompt').placeholder).join('|')"),
            QJsonValue(QString::fromUtf8("Senden|Leeren|Fragen Sie, was Sie möchten: Die Unterhaltung erscheint hier.|"
                                         "Ihre Anfrage (Eingabe sendet, Umschalt+Eingabe beginnt eine neue Zeile)")));
}

// With the keys in the chat panel (F3 puts them into its prompt), F9 still builds the project that is current.
TEST_F(IdePanelsTest, F9BuildsTheCurrentProjectWithTheFocusInAnAIPanel) {
  const QString app = WriteAppFolder("Tooled", "<html><head><title>Tooled index</title></head><body>t</body></html>");
  TrustFolder(app);
  const quint16 port = OpenDebuggingPort();
  ASSERT_TRUE(StartIde({app + "Tooled.vkr"})) << "no main window appeared";
  const QString window = MainWindow();
  test::TDevTools devTools(port);
  ASSERT_TRUE(devTools.WaitForPage([](const test::TDevToolsPage &p) { return p.Title == "Tooled index"; }, 60000))
      << "the project named at start did not open";
  ASSERT_TRUE(PressUntilPageShows(window, "F3", "Chat conversation", devTools)) << "F3 showed no chat page";

  Keys(window, {"F9"});
  EXPECT_TRUE(test::WaitUntil([&] { return QFileInfo::exists(app + "Tooled_Win64.exe"); }, 60000))
      << "F9 built nothing";
}

// The auto-hidden chat panel stays out while its own message box is open: once the box is closed the keys are back
// in its prompt, where Ctrl+Return asks the (unreachable) assistant again and brings the box up again.
TEST_F(IdePanelsTest, AutoHiddenPanelStaysOutWhileItsMessageBoxIsOpen) {
  {
    TProgramConfig config(TProgramPaths::GetUserConfigDir() + "General.xml");
    config.Behaviour.CheckForNewReleasesAtStart = false;
    config.OllamaAIToolConfig.ApiUrl = QString("http://127.0.0.1:%1/api/").arg(test::TLoopbackHttpServer::ClosedPort());
    ASSERT_TRUE(config.SaveConfig());
  }
  const quint16 port = OpenDebuggingPort();
  ASSERT_TRUE(StartIde()) << "no main window appeared";
  const QString window = MainWindow();
  test::TDevTools devTools(port);
  ASSERT_TRUE(PressUntilPageShows(window, "F3", "Chat conversation", devTools)) << "F3 showed no chat page";

  // The prompt has the keys once the pane first shows.
  XdoTool({"windowfocus", "--sync", window});
  XdoTool({"type", "Hello"});
  const QStringList warning = {"search", "--onlyvisible", "--name", "^Warning$"};
  for (const char *round : {"first", "second"}) {
    SCOPED_TRACE(round);
    XdoTool({"windowfocus", "--sync", window});
    XdoTool({"key", "--clearmodifiers", "ctrl+Return"});
    const QString box = XdoTool(warning);
    ASSERT_FALSE(box.isEmpty()) << "Ctrl+Return in the chat prompt showed no message box";
    XdoTool({"windowfocus", "--sync", box});
    XdoTool({"key", "Return"});
    ASSERT_TRUE(test::WaitUntil([&] { return XdoTool(warning, 500).isEmpty(); }, 10000)) << "the box stays";
  }
}

// What the user sees, read as pixels from the X server, on a screen wide enough for two panels side by side at
// 150 % scale.
class IdeScreenTest : public IdePanelsTest {
protected:
  IdeScreenTest() : IdePanelsTest("1920x1200x24") {}

  // The window's place on the screen, as the X server has it (xwininfo: xdotool counts the window manager's frame
  // into the position).
  QRect Geometry(const QString &window) {
    const QString info = ToolOutput("xwininfo", {"-id", window});
    const auto value = [&](const QString &name) {
      return info.section(name + ":", 1).section('\n', 0, 0).trimmed().toInt();
    };
    return {value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height")};
  }

  // Whether the window lies above the other one, by the window manager's stacking order (bottom first).
  bool Above(const QString &window, const QString &other) {
    const QString stacking = ToolOutput("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
    QList<qulonglong> ids;
    for (const QString &id : stacking.section('#', 1).split(',', Qt::SkipEmptyParts))
      ids << id.trimmed().toULongLong(nullptr, 0);
    const qsizetype below = ids.indexOf(other.toULongLong());
    return below >= 0 && ids.indexOf(window.toULongLong()) > below;
  }

  // The configuration each of these tests starts from: no welcome page nor release check, the panels where a new
  // installation has them, the theme given and the Ollama address given (if any).
  static void WriteConfig(bool dark, const QString &ollamaUrl = QString()) {
    TProgramConfig config(TProgramPaths::GetUserConfigDir() + "General.xml");
    config.GUI.DarkTheme = dark;
    if (!ollamaUrl.isEmpty())
      config.OllamaAIToolConfig.ApiUrl = ollamaUrl;
    config.Behaviour.ShowWelcomePage = false;
    config.Behaviour.CheckForNewReleasesAtStart = false;
    ASSERT_TRUE(config.SaveConfig());
    QFile::remove(TProgramPaths::GetUserConfigDir() + "ProgramLayout.xml");
  }

  // The area as the screen shows it once it has settled (two shots in a row alike) and satisfies the condition; a
  // null image when it never did.
  QImage SettledShot(const QRect &area, const std::function<bool(const QImage &)> &condition, int timeoutMs = 15000) {
    QImage previous;
    QImage shot;
    const bool settled = test::WaitUntil(
        [&] {
          shot = Server.Screenshot(area);
          const bool done = !shot.isNull() && shot == previous && condition(shot);
          previous = shot;
          return done;
        },
        timeoutMs);
    return settled ? shot : QImage();
  }

  // Starts the IDE on the project and waits until its preview shows the page titled so.
  bool StartIdeOn(const QString &project, const QString &pageTitle) {
    const quint16 port = OpenDebuggingPort();
    if (!StartIde({project}))
      return false;
    test::TDevTools devTools(port);
    return devTools.WaitForPage([&](const test::TDevToolsPage &p) { return p.Title == pageTitle; }, 60000).has_value();
  }

  // App > App options by the menu's mnemonics, until the screen shows them in the main window's area (most of it
  // changes from the preview's page to the options); the main window's area as it shows them then.
  QImage ShowAppOptions(const QString &window, const QRect &area) {
    const QImage before = SettledShot(area, [](const QImage &) { return true; });
    QImage shown;
    test::WaitUntil(
        [&] {
          Keys(window, {"alt+a", "a"});
          shown = SettledShot(area, [&](const QImage &shot) { return ChangedShare(before, shot) > 0.2; }, 5000);
          return !shown.isNull();
        },
        60000);
    return shown;
  }

  // The window once it is drawn whole: its menu and tool bars show many colours (their text and pictures), and the
  // screen has settled.
  QImage DrawnShot(const QRect &area) {
    return SettledShot(area, [](const QImage &shot) {
      QSet<QRgb> colours;
      for (int y = 0; y < shot.height() / 8; ++y)
        for (int x = 0; x < shot.width(); ++x)
          colours << shot.pixel(x, y);
      return colours.size() > 60;
    });
  }

  // Presses the key until a quarter of the window's width changes from the shot given, as a panel slides out;
  // the window's area as it shows then, or a null image.
  QImage PressUntilPanelShows(const QString &window, const QRect &area, const QString &key, const QImage &before) {
    QImage shown;
    test::WaitUntil(
        [&] {
          Keys(window, {key});
          shown = SettledShot(
              area, [&](const QImage &shot) { return ChangedBounds(before, shot).width() > area.width() / 4; }, 5000);
          return !shown.isNull();
        },
        60000);
    return shown;
  }

  // Moves the mouse there (and clicks there). Not waiting for the move: the mouse may be there already.
  void MouseTo(const QPoint &point, bool click = false) {
    QStringList arguments{"mousemove", QString::number(point.x()), QString::number(point.y())};
    if (click)
      arguments << "click" << "1";
    XdoTool(arguments);
  }

  // The colour most pixels of the area have.
  static QRgb MostCommon(const QImage &image, const QRect &area) {
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        ++counts[image.pixel(x, y)];
    return counts.isEmpty() ? 0 : std::max_element(counts.cbegin(), counts.cend()).key();
  }

  // Where a panel slid out at the window's right edge lies in a shot of the window: the run of columns, from just
  // inside its strip (the strip is about 40 pixels wide at 100 %) leftwards, in which a third of the rows or more
  // changed from the shot before it came out, and from the first row that changed there (the top of its title bar's
  // tallest picture) down. Null when none.
  static QRect PanelArea(const QImage &before, const QImage &after, double scale) {
    const int right = after.width() - int(60 * scale);
    const auto changedIn = [&](int x0, int x1, int y0, int y1) {
      qint64 changed = 0;
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
          changed += before.pixel(x, y) != after.pixel(x, y);
      return double(changed) / (qint64(x1 - x0 + 1) * (y1 - y0 + 1));
    };
    int left = right + 1;
    while (left > 0 && changedIn(left - 1, left - 1, 0, after.height() - 1) >= 1.0 / 3)
      --left;
    if (left > right)
      return {};
    int top = 0;
    while (top < after.height() && changedIn(left, right, top, top) == 0)
      ++top;
    return QRect(QPoint(left, top), QPoint(right, after.height() - 1));
  }

  // The bounding box of every change between two shots.
  static QRect ChangedBounds(const QImage &a, const QImage &b) {
    QRect bounds;
    for (const QRect &area : ChangedAreas(a, b))
      bounds = bounds.united(area);
    return bounds;
  }

  // Tab from the options' tree (options: the area's shot with the tree focused) to the icon field; the area once it
  // shows that the field has the keys (its frame and caret, right of the tree), or a null image. A Tab still on its
  // way would otherwise show as a change of its own in the shots taken after.
  QImage TabToIconField(const QString &window, const QRect &area, const QImage &options) {
    Keys(window, {"Tab"});
    return SettledShot(area, [&](const QImage &s) { return !ChangedAreas(options, s).isEmpty(); });
  }

  // The share of pixels that differ between two shots of the same area.
  static double ChangedShare(const QImage &a, const QImage &b) {
    qint64 changed = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x)
        changed += a.pixel(x, y) != b.pixel(x, y);
    return double(changed) / (qint64(a.width()) * a.height());
  }

  // Where two shots of the same area differ: one rectangle per run of columns that hold a difference, runs no more
  // than the gap apart taken as one, left to right.
  static QList<QRect> ChangedAreas(const QImage &a, const QImage &b, int gap = 8) {
    QList<QRect> areas;
    for (int x = 0; x < a.width(); ++x) {
      int top = -1;
      int bottom = -1;
      for (int y = 0; y < a.height(); ++y)
        if (a.pixel(x, y) != b.pixel(x, y)) {
          top = top < 0 ? y : top;
          bottom = y;
        }
      if (top < 0)
        continue;
      const QRect column(x, top, 1, bottom - top + 1);
      if (!areas.isEmpty() && x - areas.last().right() <= gap)
        areas.last() = areas.last().united(column);
      else
        areas << column;
    }
    return areas;
  }
};

// The colours met along the window's right and bottom edges (two pixels deep): a control that does not fit the
// panel is cut there and shows in them; a panel whose controls all fit has only its background there.
QSet<QRgb> EdgeColours(const QImage &window) {
  QSet<QRgb> colours;
  for (int y = 0; y < window.height(); ++y)
    for (int x = window.width() - 2; x < window.width(); ++x)
      colours << window.pixel(x, y);
  for (int y = window.height() - 2; y < window.height(); ++y)
    for (int x = 0; x < window.width(); ++x)
      colours << window.pixel(x, y);
  return colours;
}

// The code generation and chat panels floating side by side at the width the IDE docks them at, at 100 % and 150 %
// scale, and at the least width they allow: the screenshot of each panel's window shows its controls, none cut at
// its right or bottom edge.
TEST_F(IdeScreenTest, AIPanelsShowEveryControlWhole) {
  const int defaultWidth = 535;
  const struct {
    const char *Scale;
    int Width;     // asked for
    int LeastSeen; // on the screen
  } cases[] = {{"1", defaultWidth, defaultWidth}, {"1.5", defaultWidth, defaultWidth * 3 / 2}, {"1", 1, 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string("scale ") + c.Scale + ", width " + std::to_string(c.Width));
    {
      WriteConfig(false);
      TProgramLayout layout;
      layout.Panels = {{.Id = ide::TDockPanelId::Welcome, .Visible = false},
                       {.Id = ide::TDockPanelId::AICodGen,
                        .Visible = true,
                        .Area = Qt::RightDockWidgetArea,
                        .Floating = true,
                        .FloatingBounds = QRect(20, 40, c.Width, 600)},
                       {.Id = ide::TDockPanelId::AIChatConv,
                        .Visible = true,
                        .Area = Qt::RightDockWidgetArea,
                        .Floating = true,
                        .FloatingBounds = QRect(defaultWidth + 60, 40, c.Width, 600)}};
      ASSERT_TRUE(layout.WriteToFile(TProgramPaths::GetUserConfigDir() + "ProgramLayout.xml"));
    }
    Environment.insert("QT_SCALE_FACTOR", c.Scale);
    const quint16 port = OpenDebuggingPort();
    ASSERT_TRUE(StartIde()) << "no main window appeared";
    const QString main = MainWindow();
    test::TDevTools devTools(port);
    // The chat panel is whole once F3 has shown its page in it.
    ASSERT_TRUE(PressUntilPageShows(main, "F3", "Chat conversation", devTools)) << "F3 showed no chat page";
    // Each panel's key brings its window up.
    const struct {
      const char *Key;
      const char *Title;
    } panels[] = {{"F2", "Code generation$"}, {"F3", "Chat conversation$"}};
    for (const auto &panel : panels) {
      SCOPED_TRACE(panel.Title);
      const QString window = XdoTool({"search", "--onlyvisible", "--name", panel.Title});
      ASSERT_FALSE(window.isEmpty()) << "the panel does not float";
      Keys(main, {panel.Key});
      // The main window, in front of the panel until the key is handled, would be shot in its place.
      ASSERT_TRUE(test::WaitUntil([&] { return Above(window, main); }, 15000)) << "the key left the panel behind";
      const QRect geometry = Geometry(window);
      EXPECT_GE(geometry.width(), c.LeastSeen) << "narrower than asked";
      // A window not drawn yet would have nothing cut either: the panel is drawn once it shows many colours. A
      // panel still laying out can rest between two shots with a control across its edge, so the shot waited for is
      // one without; a control really cut stays cut, and the last shot shows it.
      const auto drawn = [](const QImage &s) {
        QSet<QRgb> colours;
        for (int y = 0; y < s.height() && colours.size() <= 100; ++y)
          for (int x = 0; x < s.width(); ++x)
            colours << s.pixel(x, y);
        return colours.size() > 100;
      };
      QImage last;
      const QImage whole = SettledShot(geometry, [&](const QImage &s) {
        last = s;
        return drawn(s) && EdgeColours(s).size() == 1;
      });
      ASSERT_TRUE(drawn(last)) << "the panel was never drawn";
      EXPECT_FALSE(whole.isNull()) << "a control is cut at the panel's edge: " << EdgeColours(last).size()
                                   << " colours there";
    }
    Ide.kill();
    Ide.waitForFinished();
  }
}

// App options, Interface: the theme preview shows the theme the user clicked. The list's rows and the preview are
// found on the screen by choosing themes with the keys (the previews they show being the references); a click on
// each of two rows in turn then shows that row's preview.
TEST_F(IdeScreenTest, ThemePreviewShowsTheThemeJustClicked) {
  WriteConfig(false);
  const QString app = WriteAppFolder("Themed", "<html><head><title>Themed index</title></head><body>t</body></html>");
  ASSERT_TRUE(StartIdeOn(app + "Themed.vkr", "Themed index")) << "the project did not open";
  const QString window = MainWindow();
  const QRect area = Geometry(window);
  const QImage options = ShowAppOptions(window, area);
  ASSERT_FALSE(options.isNull()) << "App > App options showed nothing";

  // The options open on their first page, Interface, with the tree focused: Tab reaches the icon field, Tab again
  // the list of themes, where Up chooses the theme above (the default one is the last but one). Each Tab is waited
  // for on the screen: one still on its way when the first reference is taken would later show as a change of its
  // own.
  const QImage iconFocused = TabToIconField(window, area, options);
  ASSERT_FALSE(iconFocused.isNull()) << "Tab changed nothing on the screen";
  const QRect iconField = ChangedAreas(options, iconFocused).last();
  // The list has the keys once the icon field looks again as it did before it had them.
  Keys(window, {"Tab"});
  QList<QImage> references{
      SettledShot(area, [&](const QImage &s) { return s.copy(iconField) == options.copy(iconField); })};
  ASSERT_FALSE(references.first().isNull()) << "the second Tab left the keys in the icon field";
  QList<QRect> rows;
  QRect preview;
  for (int step = 0; step < 2; ++step) {
    Keys(window, {"Up"});
    const QImage before = references.last();
    const QImage after = SettledShot(area, [&](const QImage &s) { return ChangedAreas(before, s).size() == 2; });
    ASSERT_FALSE(after.isNull()) << "Up changed no row and preview";
    const QList<QRect> changed = ChangedAreas(before, after);
    // The row left and the row reached, one above the other; the preview beside them.
    const QRect list = changed.first();
    const int rowHeight = list.height() / 2;
    if (rows.isEmpty())
      rows << QRect(list.left(), list.bottom() - rowHeight + 1, list.width(), rowHeight);
    rows << QRect(list.left(), list.top(), list.width(), rowHeight);
    preview = preview.united(changed.last());
    references << after;
  }
  ASSERT_LT(rows.last().bottom(), rows.first().top()) << "the rows are not one above the other";
  const auto previewOf = [&](const QImage &image) { return image.copy(preview); };
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j)
      ASSERT_NE(previewOf(references[i]), previewOf(references[j])) << "two themes show the same preview";

  // The default theme's row, then the one above it, clicked; each click shows its theme.
  for (int row : {0, 1}) {
    SCOPED_TRACE(row == 0 ? "default theme clicked" : "the theme above clicked");
    const QPoint click = area.topLeft() + rows[row].center();
    XdoTool({"mousemove", "--sync", QString::number(click.x()), QString::number(click.y()), "click", "1"});
    const QImage expected = previewOf(references[row]);
    EXPECT_FALSE(SettledShot(
                     area, [&](const QImage &s) { return previewOf(s) == expected; }, 10000)
                     .isNull())
        << "the preview does not show the theme clicked";
  }
}

// In the dark theme the tool bar's pictures stand out from it on the screen: the project commands, disabled without
// a project and enabled with one, at least 2:1 and 4.5:1; every other picture at least 2:1, and the first (File >
// New, always enabled) 4.5:1. The tool bar is where the screens of the two starts differ.
TEST_F(IdeScreenTest, DarkThemeToolBarPicturesStandOutOnTheScreen) {
  WriteConfig(true);
  const QString app = WriteAppFolder("Dark", "<html><head><title>Dark index</title></head><body>t</body></html>");
  ASSERT_TRUE(StartIdeOn(app + "Dark.vkr", "Dark index")) << "the project did not open";
  const QRect area = Geometry(MainWindow());
  const QImage withProject = SettledShot(area, [](const QImage &) { return true; });
  ASSERT_FALSE(withProject.isNull());
  Ide.kill();
  Ide.waitForFinished();

  ASSERT_TRUE(StartIde()) << "no main window appeared";
  ASSERT_EQ(Geometry(MainWindow()), area);
  // The first row from the window's top where the two starts' screens differ (-1 for none): the menu bar is the
  // same in both, the project commands' pictures below it are not.
  const QRect top(0, 0, area.width(), area.height() / 8);
  const auto firstDifference = [&](const QImage &shot) {
    const QList<QRect> changed = ChangedAreas(withProject.copy(top), shot.copy(top));
    int first = -1;
    for (const QRect &c : changed)
      first = first < 0 ? c.top() : std::min(first, c.top());
    return first;
  };
  const QImage withoutProject = SettledShot(area, [&](const QImage &s) { return firstDifference(s) >= 15; });
  ASSERT_FALSE(withoutProject.isNull()) << "the tool bar never showed the project commands disabled";

  // The band of the pictures: the rows from there on that differ, up to the first that does not.
  const int bandTop = firstDifference(withoutProject);
  int bandBottom = bandTop;
  const auto rowDiffers = [&](int y) {
    for (int x = 0; x < area.width(); ++x)
      if (withProject.pixel(x, y) != withoutProject.pixel(x, y))
        return true;
    return false;
  };
  while (rowDiffers(bandBottom + 1))
    ++bandBottom;
  const QRect band(0, bandTop - 2, area.width(), bandBottom - bandTop + 5);
  const QList<QRect> commands = ChangedAreas(withProject.copy(band), withoutProject.copy(band));
  // The pictures in the band: runs of columns that are not the background (the colour most of each row has: the
  // bar is shaded from top to bottom); runs narrower than a picture are separators and the grip, runs lower than
  // half a picture the arrows of the buttons with a menu.
  QList<QRect> pictures;
  {
    const QImage strip = withoutProject.copy(band);
    QImage background(strip.size(), QImage::Format_RGB32);
    for (int y = 0; y < strip.height(); ++y) {
      QHash<QRgb, int> counts;
      for (int x = 0; x < strip.width(); ++x)
        ++counts[strip.pixel(x, y)];
      const QRgb most = std::max_element(counts.cbegin(), counts.cend()).key();
      for (int x = 0; x < strip.width(); ++x)
        background.setPixel(x, y, most);
    }
    for (const QRect &run : ChangedAreas(strip, background, 2))
      if (run.width() >= 10 && run.height() >= band.height() / 2)
        pictures << QRect(run.left() - 2, 0, run.width() + 4, band.height()).translated(band.topLeft());
  }
  ASSERT_GE(pictures.size(), 5) << "too few pictures on the tool bar";

  int projectCommands = 0;
  for (int i = 0; i < pictures.size(); ++i) {
    SCOPED_TRACE("picture " + std::to_string(i + 1) + " from the left");
    const QRect &picture = pictures[i];
    const bool command = std::any_of(commands.cbegin(), commands.cend(), [&](const QRect &c) {
      return c.left() < picture.right() && picture.left() < c.right();
    });
    projectCommands += command;
    const double without = test::PictureContrast(withoutProject, picture);
    const double with = test::PictureContrast(withProject, picture);
    EXPECT_GE(without, i == 0 ? 4.5 : 2.0);
    EXPECT_GE(with, command || i == 0 ? 4.5 : 2.0);
  }
  EXPECT_GT(projectCommands, 0);
}

// App options, Interface: the icon field says at once when the file typed is no icon file. A real icon file typed
// changes only the field on the screen; a picture of another kind brings a message under it, which moves the rest of
// the page down: far more of the screen changes.
TEST_F(IdeScreenTest, IconFieldSaysAtOnceWhenTheFileIsNoIcon) {
  WriteConfig(false);
  const QString app = WriteAppFolder("Iconic", "<html><head><title>Iconic index</title></head><body>t</body></html>");
  QImage picture(32, 32, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(app + "picture.png"));
  ASSERT_TRUE(QFile::copy(test::DistDir() + "Images/Apps.ico", app + "real.ico"));
  ASSERT_TRUE(StartIdeOn(app + "Iconic.vkr", "Iconic index")) << "the project did not open";
  const QString window = MainWindow();
  const QRect area = Geometry(window);
  const QImage options = ShowAppOptions(window, area);
  ASSERT_FALSE(options.isNull()) << "App > App options showed nothing";

  // Tab from the tree reaches the icon field, empty.
  const QImage empty = TabToIconField(window, area, options);
  ASSERT_FALSE(empty.isNull()) << "Tab changed nothing on the screen";
  // How many rows differ from the empty field's screen, in the columns given (all of them at first).
  QRect columns(0, 0, area.width(), area.height());
  const auto changedHeight = [&](const QImage &shot) {
    QRect changed;
    for (const QRect &a : ChangedAreas(empty.copy(columns), shot.copy(columns)))
      changed = changed.united(a);
    return changed.height();
  };

  // While the path is typed it names no file for a while, and the field says so: the real icon's path typed whole
  // leaves only the field's text changed, a line high; a message under it, and the page moved below, are far more.
  // A key lost on a busy machine leaves a path to no file: the path is typed anew then.
  QImage typed;
  ASSERT_TRUE(test::WaitUntil(
      [&] {
        Keys(window, {"ctrl+a"});
        XdoTool({"type", app + "real.ico"});
        typed = SettledShot(area, [](const QImage &) { return true; });
        return !typed.isNull() && changedHeight(typed) > 0 && changedHeight(typed) < 60;
      },
      30000))
      << "the real icon file's path changed " << changedHeight(typed) << " rows";
  // From now on only the columns of the field's text count: the rest of the window has its own life.
  QRect text;
  for (const QRect &a : ChangedAreas(empty, typed))
    text = text.united(a);
  columns = QRect(text.left(), 0, text.width(), area.height());
  const int fieldHeight = changedHeight(typed);
  EXPECT_FALSE(test::WaitUntil([&] { return changedHeight(Server.Screenshot(area)) > fieldHeight + 20; }, 2000))
      << "a message shows under a real icon file";

  Keys(window, {"ctrl+a"});
  XdoTool({"type", app + "picture.png"});
  EXPECT_FALSE(
      SettledShot(area, [&](const QImage &shot) { return changedHeight(shot) > 3 * fieldHeight + 60; }).isNull())
      << "no message under the field for a PNG file";
}

// The code generation pane's editor as the user reads it, in both themes at 100 % and 150 %: a line of capitals of
// an answer about 13 pixels high (scaled), and beside it the line numbers on the editor's own background in gray
// (no light strip in the dark theme), on the screen.
TEST_F(IdeScreenTest, CodeEditorShowsReadableTextBesideThemedLineNumbers) {
  test::TTestPeer peer;
  const struct {
    bool Dark;
    const char *Scale;
    double Factor;
  } cases[] = {{false, "1", 1}, {true, "1", 1}, {false, "1.5", 1.5}, {true, "1.5", 1.5}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.Dark ? "dark" : "light") + " theme at scale " + c.Scale);
    WriteConfig(c.Dark, peer.Url("/api/"));
    peer.SetScenario(OllamaAnswer({"HHHHHHHHHHHH"}));
    Environment.insert("QT_SCALE_FACTOR", c.Scale);
    ASSERT_TRUE(StartIde()) << "no main window appeared";
    const QString window = MainWindow();
    const QRect area = Geometry(window);
    const QImage before = DrawnShot(area);
    ASSERT_FALSE(PressUntilPanelShows(window, area, "F2", before).isNull()) << "F2 showed no panel";
    XdoTool({"type", "x"});
    Keys(window, {"ctrl+Return"});
    // The answer's capitals, found by the highlighter's colour of a name: the box of the pixels drawn fully in it
    // (the stems of the letters).
    const QRgb name = c.Dark ? qRgb(0xFF, 0xFB, 0xF0) : qRgb(0x00, 0x00, 0x80);
    QRect line;
    const QImage answered = SettledShot(
        area,
        [&](const QImage &shot) {
          line = QRect();
          for (int y = 0; y < shot.height(); ++y)
            for (int x = shot.width() / 2; x < shot.width(); ++x)
              if (shot.pixel(x, y) == name)
                line = line.united(QRect(x, y, 1, 1));
          return !line.isEmpty();
        },
        30000);
    ASSERT_FALSE(answered.isNull()) << "the answer never showed in the editor";
    EXPECT_GE(line.width(), 12 * 5 * c.Factor) << "the capitals are too narrow to read";

    EXPECT_GE(line.height(), 13 * 0.55 * c.Factor) << "the capitals are too small to read";
    EXPECT_LE(line.height(), 13 * c.Factor);
    const QRgb paper = c.Dark ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    EXPECT_EQ(MostCommon(answered, QRect(line.right() + 4, line.top(), int(20 * c.Factor), line.height())), paper)
        << "the editor's background";
    // The line number "1" stands right-aligned in its margin just left of the line.
    const QRect margin(line.left() - int(30 * c.Factor), line.top() - 2, int(27 * c.Factor), line.height() + 4);
    EXPECT_EQ(MostCommon(answered, margin), paper) << "the line numbers' margin is not the editor's background";
    QColor ink(paper);
    for (int y = margin.top(); y <= margin.bottom(); ++y)
      for (int x = margin.left(); x <= margin.right(); ++x)
        if (test::Contrast(answered.pixel(x, y), paper) > test::Contrast(ink, paper))
          ink = answered.pixel(x, y);
    EXPECT_LT(test::Contrast(ink, QColor(0x80, 0x80, 0x80)), 1.3)
        << "the line number is drawn in " << ink.name().toStdString() << ", not gray";
    Ide.kill();
    Ide.waitForFinished();
  }
}

// An auto-hidden panel out of its strip slides back at a click elsewhere in the window (the preview's page) and at
// Escape in it; F2 puts the keys into its prompt every time, also after the click gave them to the page; F3 brings
// the chat out in its place, not beside it.
TEST_F(IdeScreenTest, AutoHiddenPanelSlidesBackAndF2AlwaysTypesIntoItsPrompt) {
  test::TTestPeer peer;
  peer.SetScenario(OllamaAnswer({"done"}));
  // Dark panels beside the page's white, so that a panel out shows.
  WriteConfig(true, peer.Url("/api/"));
  const QString app = WriteAppFolder("Clicked", "<html><head><title>Clicked index</title></head><body>c</body></html>");
  ASSERT_TRUE(StartIdeOn(app + "Clicked.vkr", "Clicked index")) << "the project did not open";
  const QString window = MainWindow();
  const QRect area = Geometry(window);
  const QPoint page = area.topLeft() + QPoint(area.width() / 4, area.height() / 2);
  MouseTo(page);
  const QImage base = DrawnShot(area);
  ASSERT_FALSE(base.isNull()) << "the window was never drawn";
  const auto slidBack = [&] {
    return !SettledShot(area, [&](const QImage &shot) { return PanelArea(base, shot, 1).isNull(); }, 10000).isNull();
  };

  // F2 until the panel is out at the window's right edge (a page drawn late changes the window as much).
  QRect codeGeneration;
  QImage out;
  ASSERT_TRUE(test::WaitUntil(
      [&] {
        Keys(window, {"F2"});
        out = SettledShot(
            area,
            [&](const QImage &shot) {
              codeGeneration = PanelArea(base, shot, 1);
              return codeGeneration.width() > area.width() / 5;
            },
            5000);
        return !out.isNull();
      },
      60000))
      << "F2 showed no panel";
  MouseTo(page, true);
  EXPECT_TRUE(slidBack()) << "a click on the page left the panel out";

  Keys(window, {"F2"});
  ASSERT_FALSE(
      SettledShot(area, [&](const QImage &shot) { return PanelArea(base, shot, 1) == codeGeneration; }).isNull())
      << "F2 did not bring the panel out again";
  XdoTool({"type", "--delay", "20", "second"});
  Keys(window, {"ctrl+Return"});
  EXPECT_TRUE(test::WaitUntil(
      [&] {
        const QList<test::TRecordedRequest> requests = peer.Requests();
        return !requests.isEmpty() && requests.last().Body.contains("second");
      },
      30000))
      << "the keys typed after the second F2 did not reach the prompt";

  Keys(window, {"Escape"});
  EXPECT_TRUE(slidBack()) << "Escape left the panel out";

  ASSERT_FALSE(PressUntilPanelShows(window, area, "F2", base).isNull());
  Keys(window, {"F3"});
  QRect chat;
  ASSERT_FALSE(SettledShot(
                   area,
                   [&](const QImage &shot) {
                     chat = PanelArea(base, shot, 1);
                     return !chat.isNull() && !PanelArea(out, shot, 1).isNull();
                   },
                   30000)
                   .isNull())
      << "F3 brought no chat out";
  EXPECT_GT(chat.left(), codeGeneration.left() - codeGeneration.width() / 2) << "two panels out side by side";
}

// After File > New and the first Ctrl+S the project file is on disk and the tool bar shows App options enabled at
// once: opening and closing a menu, which used to bring the tool bar up to date, changes nothing on it.
TEST_F(IdeScreenTest, FirstSaveShowsTheFileCommandsEnabledAtOnce) {
  WriteConfig(false);
  {
    // No hint over the tool bar, which the mouse crosses.
    TProgramConfig config(TProgramPaths::GetUserConfigDir() + "General.xml");
    config.GUI.ShowHints = false;
    ASSERT_TRUE(config.SaveConfig());
  }
  const QString index = Projects.filePath("index.html");
  test::WriteAll(index, "<html><head><title>Saved index</title></head><body>s</body></html>");
  const QString project = Projects.filePath("Saved.vkr");
  const quint16 port = OpenDebuggingPort();
  ASSERT_TRUE(StartIde()) << "no main window appeared";
  const QString window = MainWindow();
  const QRect area = Geometry(window);
  test::TDevTools devTools(port);

  const QStringList indexDialog = {"search", "--onlyvisible", "--name", "index.html file$"};
  ASSERT_TRUE(test::WaitUntil(
      [&] {
        Keys(window, {"ctrl+n"});
        return !XdoTool(indexDialog, 3000).isEmpty();
      },
      60000))
      << "Ctrl+N asked for no index page";
  XdoTool({"type", index});
  XdoTool({"key", "Return"});
  ASSERT_TRUE(devTools.WaitForPage([](const test::TDevToolsPage &p) { return p.Title == "Saved index"; }, 60000))
      << "the new project shows no preview";

  const QStringList saveDialog = {"search", "--onlyvisible", "--name", "^Save app$"};
  Keys(window, {"ctrl+s"});
  const QString dialog = XdoTool(saveDialog);
  ASSERT_FALSE(dialog.isEmpty()) << "the first Ctrl+S asked for no file";
  XdoTool({"windowfocus", "--sync", dialog});
  XdoTool({"key", "ctrl+a"});
  XdoTool({"type", project});
  XdoTool({"key", "Return"});
  ASSERT_TRUE(test::WaitUntil([&] { return QFileInfo::exists(project); }, 30000)) << "nothing was saved";

  // The tool bar alone, below the menu bar (whose title may stay lit a moment after its menu closed) and above the
  // tabs (where the focus may show after it).
  const QRect bars(area.left(), area.top() + 24, area.width(), 34);
  // The IDE has handled what came after the save once the mouse over the tool bar's first button (New) lights it
  // and, moved away, leaves it.
  const QRect newButton(10, 0, 34, bars.height()); // in the tool bar's shot; New is always enabled
  MouseTo(area.center());
  const QImage unlit = SettledShot(bars, [](const QImage &) { return true; }).copy(newButton);
  MouseTo(bars.topLeft() + QPoint(30, 16));
  ASSERT_FALSE(SettledShot(bars, [&](const QImage &shot) { return shot.copy(newButton) != unlit; }).isNull())
      << "the mouse over the New button changed nothing";
  MouseTo(area.center());
  const QImage saved = SettledShot(bars, [&](const QImage &shot) { return shot.copy(newButton) == unlit; });
  ASSERT_FALSE(saved.isNull()) << "the New button stayed lit";
  Keys(window, {"alt+f", "Escape", "Escape"});
  MouseTo(area.center());
  const QImage afterMenu = SettledShot(bars, [&](const QImage &shot) { return shot == saved; }, 5000);
  EXPECT_FALSE(afterMenu.isNull()) << "the tool bar changed once a menu was opened: it was stale";
}

// A tool panel's title bar on the screen at 150 %, where the main window starts whole on the screen: in the dark
// theme its pictures (pin, maximize, close) stand out at least 3:1 and maximize gives the panel the whole window
// until a double click on its title; in the light theme float makes a window that fits the screen with every control
// whole.
TEST_F(IdeScreenTest, ToolPanelTitleBarButtonsWorkOnTheScreen) {
  const struct {
    bool Dark;
    int Pictures;
  } cases[] = {{true, 3}, {false, 4}};
  const QRect screen(0, 0, 1920, 1200);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Dark ? "dark theme" : "light theme");
    WriteConfig(c.Dark);
    {
      // An empty docking area, so that the panel stands out.
      TProgramLayout layout;
      layout.Panels = {{.Id = ide::TDockPanelId::Welcome, .Visible = false}};
      ASSERT_TRUE(layout.WriteToFile(TProgramPaths::GetUserConfigDir() + "ProgramLayout.xml"));
    }
    Environment.insert("QT_SCALE_FACTOR", "1.5");
    ASSERT_TRUE(StartIde()) << "no main window appeared";
    const QString window = MainWindow();
    const QRect area = Geometry(window);
    EXPECT_TRUE(screen.contains(area)) << "the window starts off the screen";
    EXPECT_GE(area.top(), 10) << "no room for the window's frame";
    MouseTo(area.center());
    const QImage base = DrawnShot(area);
    ASSERT_FALSE(base.isNull()) << "the window was never drawn";
    ASSERT_FALSE(PressUntilPanelShows(window, area, "F2", base).isNull()) << "F2 showed no panel";

    // The title bar's buttons: runs of columns unlike the bar's background, the first after the widest gap (the
    // caption's room) the pin, then maximize, float (light theme only) and close; the strip follows. The panel is
    // whole on the screen once they all show.
    QRect panel;
    QRect title;
    QList<QRect> pictures;
    const auto findPictures = [&](const QImage &shot) {
      panel = PanelArea(base, shot, 1.5);
      if (panel.width() < area.width() / 5)
        return false;
      // The bar's top: the first row that changed where only its buttons stand, left of the strip.
      int top = panel.top();
      const int buttonsLeft = panel.left() + panel.width() * 7 / 10;
      const auto rowChanged = [&](int y) {
        for (int x = buttonsLeft; x < area.width() - 60; ++x)
          if (base.pixel(x, y) != shot.pixel(x, y))
            return true;
        return false;
      };
      while (top < panel.bottom() && !rowChanged(top))
        ++top;
      title = QRect(panel.left(), top - 4, area.width() - panel.left(), 34);
      const QImage bar = shot.copy(title);
      QImage background(bar.size(), QImage::Format_RGB32);
      for (int y = 0; y < bar.height(); ++y) {
        const QRgb most = MostCommon(bar, QRect(0, y, bar.width(), 1));
        for (int x = 0; x < bar.width(); ++x)
          background.setPixel(x, y, most);
      }
      const QList<QRect> runs = ChangedAreas(bar, background, 3);
      const auto gapBefore = [&](qsizetype i) { return runs[i].left() - runs[i - 1].right(); };
      qsizetype pin = 1;
      for (qsizetype i = 2; i < runs.size(); ++i)
        if (gapBefore(i) > gapBefore(pin))
          pin = i;
      pictures.clear();
      for (qsizetype i = pin; i < std::min(runs.size(), pin + c.Pictures); ++i)
        pictures << QRect(runs[i].left() - 3, 0, runs[i].width() + 6, bar.height()).translated(title.topLeft());
      return pictures.size() == c.Pictures;
    };
    const QImage out = SettledShot(area, findPictures, 30000);
    ASSERT_FALSE(out.isNull()) << "too few pictures on the title bar";
    for (int i = 0; i < c.Pictures; ++i) {
      SCOPED_TRACE("picture " + std::to_string(i + 1) + " of the title bar");
      EXPECT_GE(test::PictureContrast(out, pictures[i]), 3.0);
    }

    if (c.Dark) {
      const QPoint caption = area.topLeft() + QPoint(title.left() + 100, title.center().y());
      MouseTo(area.topLeft() + pictures[1].center(), true);
      MouseTo(area.center());
      const QImage maximized = SettledShot(
          area, [&](const QImage &shot) { return ChangedBounds(base, shot).width() > area.width() * 9 / 10; }, 10000);
      EXPECT_FALSE(maximized.isNull()) << "maximize did not give the panel the whole window";
      // Its title is now at the window's left.
      const QPoint maximizedCaption(area.left() + 100, caption.y());
      XdoTool({"mousemove", QString::number(maximizedCaption.x()), QString::number(maximizedCaption.y()), "click",
               "--repeat", "2", "1"});
      MouseTo(area.center());
      EXPECT_FALSE(SettledShot(
                       area, [&](const QImage &shot) { return PanelArea(base, shot, 1.5) == panel; }, 10000)
                       .isNull())
          << "a double click on the title did not give the arrangement back";
    } else {
      MouseTo(area.topLeft() + pictures[2].center(), true);
      const QString floating = XdoTool({"search", "--onlyvisible", "--name", "Code generation$"});
      ASSERT_FALSE(floating.isEmpty()) << "float made no window";
      QRect geometry;
      ASSERT_TRUE(test::WaitUntil(
          [&] {
            geometry = Geometry(floating);
            return screen.contains(geometry) && geometry.top() >= 10;
          },
          10000))
          << "the floating panel lies at " << geometry.x() << "," << geometry.y() << " " << geometry.width() << "x"
          << geometry.height();
      const QImage shot = SettledShot(geometry, [](const QImage &) { return true; });
      ASSERT_FALSE(shot.isNull());
      EXPECT_EQ(EdgeColours(shot).size(), 1) << "a control is cut at the floating panel's edge";
    }
    Ide.kill();
    Ide.waitForFinished();
  }
}

// An installation without the browser-host module cannot run the IDE's panes: it says so and fails.
TEST(IdeProgram, MissingBrowserModuleIsAFatalErrorWithAFailingExitCode) {
  QTemporaryDir installation;
  const QString program = installation.filePath("Vantorel");
  ASSERT_TRUE(QFile::copy(test::DistDir() + "Vantorel", program));
  QFile::remove(TProgramPaths::GetUserConfigDir() + "General.xml");
  const test::TProgramRun run = test::RunProgram(program, {});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(run.Output.contains("Fatal error: Keldane Vantorel cannot continue")) << run.Output.toStdString();
  EXPECT_FALSE(QFile::exists(TProgramPaths::GetUserConfigDir() + "General.xml"));
}

// Without any display the toolkit would abort the IDE: it says why and fails before it writes anything.
TEST(IdeProgram, WithoutADisplayItSaysSoAndFails) {
  QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
  for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    noDisplay.remove(QString::fromLatin1(variable));
  QFile::remove(TProgramPaths::GetUserConfigDir() + "General.xml");
  QProcess ide;
  ide.setProcessEnvironment(noDisplay);
  ide.start(test::DistDir() + "Vantorel", {});
  ASSERT_TRUE(ide.waitForFinished(30000));
  const QString said = QString::fromLocal8Bit(ide.readAllStandardError());
  EXPECT_EQ(ide.exitStatus(), QProcess::NormalExit) << said.toStdString();
  EXPECT_EQ(ide.exitCode(), 1);
  EXPECT_TRUE(said.startsWith("Fatal error: This application needs a graphical session")) << said.toStdString();
  EXPECT_FALSE(QFile::exists(TProgramPaths::GetUserConfigDir() + "General.xml"));
}

} // namespace

// The program's pages as the user sees them, read through the engine's remote-debugging port: the welcome page at
// the first start, F1 shows the product help answered by its pane, the about page shows this system's line, and F1
// on a program options page opens the help at that page.
TEST_F(IdeProcessTest, HelpAndAboutPagesShowTheFactsTheirPanesSend) {
  const quint16 port = OpenDebuggingPort();
  ASSERT_TRUE(StartIde()) << "no main window appeared";
  test::TDevTools devTools(port);
  // A page is ready once its script has set the title it names.
  const auto pageAt = [&](const QString &ending, const QString &title, int timeoutMs = 30000) {
    return devTools.WaitForPage(
        [&](const test::TDevToolsPage &page) { return page.Url.endsWith(ending) && page.Title == title; }, timeoutMs);
  };
  // Keys sent to the window until they show the page: a key sent while the window is still being made is lost.
  const auto showBy = [&](const QList<QStringList> &keys, const QString &ending, const QString &title) {
    std::optional<test::TDevToolsPage> page;
    test::WaitUntil(
        [&] {
          XdoTool({"windowfocus", "--sync", MainWindow()});
          for (const QStringList &key : keys)
            XdoTool(QStringList{"key", "--clearmodifiers"} + key);
          return (page = pageAt(ending, title, 10000)).has_value();
        },
        60000);
    return page;
  };

  // A page shown again by a repeated key may be between two documents for a moment.
  const auto evaluated = [&](const test::TDevToolsPage &page, const QString &expression) {
    QJsonValue value;
    test::WaitUntil([&] { return !(value = devTools.Evaluate(page, expression)).isUndefined(); }, 15000);
    return value;
  };

  // The welcome page opens at start; on the first run its pane's answer shows the first-run note.
  const auto welcome = pageAt("/Welcome/en-US/index.html", "Welcome to Vantorel");
  ASSERT_TRUE(welcome) << "no welcome page at start";
  EXPECT_EQ(evaluated(*welcome, "document.getElementById('first-run').hidden"), QJsonValue(false))
      << devTools.Error().toStdString();

  const auto help = showBy({{"F1"}}, "/Help/en-US/index.html", "Vantorel Help");
  ASSERT_TRUE(help) << "F1 showed no help page";
  EXPECT_EQ(evaluated(*help, "vkr.hello().then(facts => JSON.stringify(facts))").toString(), "{\"dark_theme\":\"0\"}")
      << devTools.Error().toStdString();

  // Help > About this product, by the mnemonics.
  const auto about = showBy({{"alt+h"}, {"a"}}, "/About/en-US/index.html", "About Vantorel");
  ASSERT_TRUE(about) << "Help > About showed no about page";
  // The line is hidden until the pane's answer fills it.
  const QString line = "new Promise(done => { const check = () => { const line = "
                       "document.querySelector('[data-fact=windows]'); if (line && !line.hidden) done(line.innerHTML); "
                       "else setTimeout(check, 50); }; check(); })";
  EXPECT_EQ(evaluated(*about, line).toString(),
            "<strong>Operating system:</strong> " + QSysInfo::prettyProductName().toHtmlEscaped())
      << devTools.Error().toStdString();

  // Tools > Program options; F1 on its first page.
  EXPECT_TRUE(showBy({{"alt+t"}, {"p"}, {"F1"}}, "/Help/en-US/program-options.html#interface-options",
                     "Program options - Vantorel Help"))
      << "F1 on the program options showed no help at its page";
}

// F1 in a project's options, opened by App > App options, shows the help at the page shown, read through the
// engine's remote-debugging port; the help index never showed on the way (the window's own F1 did not fire).
TEST_F(IdeProcessTest, F1InTheAppOptionsShowsOnlyTheirHelpPage) {
  const QString app = Projects.filePath("Helped") + "/";
  test::WriteAll(app + "index.html", "<html>helped</html>");
  TAppProject project;
  project.IndexHtmlFilePath = app + "index.html";
  ASSERT_TRUE(TProjectFile::SaveToFile(project, app + "Helped.vkr"));
  const quint16 port = OpenDebuggingPort();
  ASSERT_TRUE(StartIde({app + "Helped.vkr"})) << "no main window appeared";
  test::TDevTools devTools(port);
  const auto helpPage = [&](int timeoutMs) {
    return devTools.WaitForPage([](const test::TDevToolsPage &page) { return page.Url.contains("/Help/"); }, timeoutMs);
  };

  // The project opens once the window is up; App options is enabled from then on, with its tree focused.
  std::optional<test::TDevToolsPage> help;
  ASSERT_TRUE(test::WaitUntil(
      [&] {
        XdoTool({"windowfocus", "--sync", MainWindow()});
        XdoTool({"key", "--clearmodifiers", "alt+a"});
        XdoTool({"key", "a"});
        XdoTool({"key", "F1"});
        return (help = helpPage(2000)).has_value();
      },
      60000))
      << "F1 in the app options showed no help";
  const auto topic = devTools.WaitForPage(
      [](const test::TDevToolsPage &page) {
        return page.Url.endsWith("/Help/en-US/app-options.html#interface-options") &&
               page.Title == "App options - Vantorel Help";
      },
      30000);
  ASSERT_TRUE(topic) << "the help is not at the app options' first page: " << help->Url.toStdString();
  EXPECT_EQ(devTools.Evaluate(*topic, "history.length").toInt(), 1)
      << "the help browser went through another page first" << devTools.Error().toStdString();
}

// Help > Check for updates by its mnemonics, with the release server on this machine offering a later release: the
// release dialog shows its history, and its download saves the served installer where the user typed.
// With a desktop opener that finds no program for the file (its "no method available"), Help > Product license
// says so in an error box instead of nothing happening.
TEST_F(IdeProcessTest, ALicenceTheDesktopCannotOpenIsReportedInAnErrorBox) {
  {
    TProgramConfig config(TProgramPaths::GetUserConfigDir() + "General.xml");
    config.Behaviour.CheckForNewReleasesAtStart = false;
    ASSERT_TRUE(config.SaveConfig());
  }
  const test::TXdgOpenStub opener(3);
  Environment.insert("PATH", QString::fromUtf8(qgetenv("PATH")));
  ASSERT_TRUE(StartIde()) << "no main window appeared";

  XdoTool({"windowfocus", "--sync", MainWindow()});
  XdoTool({"key", "--clearmodifiers", "alt+h"});
  XdoTool({"key", "o"});
  const QString box = XdoTool({"search", "--onlyvisible", "--name", "^Error$"});
  ASSERT_FALSE(box.isEmpty()) << "Help > Product license said nothing";
  EXPECT_EQ(opener.Opened(), QStringList{test::DistDir() + "Documents/License.txt"});
  XdoTool({"windowfocus", "--sync", box});
  XdoTool({"key", "Return"});
  EXPECT_TRUE(
      test::WaitUntil([&] { return XdoTool({"search", "--onlyvisible", "--name", "^Error$"}, 500).isEmpty(); }, 10000));
  EXPECT_EQ(Ide.state(), QProcess::Running);
}

TEST_F(IdeProcessTest, CheckForUpdatesFromTheHelpMenuDownloadsTheNewRelease) {
  {
    TProgramConfig config(TProgramPaths::GetUserConfigDir() + "General.xml");
    config.Behaviour.CheckForNewReleasesAtStart = false; // the menu's check, not the one at start
    ASSERT_TRUE(config.SaveConfig());
  }
  test::TLoopbackHttpServer server;
  ASSERT_TRUE(server.IsListening());
  server.Answer("/data/vantorel/Version.txt", {"text/plain", "Vantorel 2026.9 (7/15/2026)"});
  server.Answer("/data/vantorel/History.txt", {"text/plain", "2026.9: faster"});
  server.Answer("/download", {"application/octet-stream", "the new release"});
  Environment.insert("VANTOREL_RELEASE_SERVER", server.Url(""));
  ASSERT_TRUE(StartIde()) << "no main window appeared";

  XdoTool({"windowfocus", "--sync", MainWindow()});
  XdoTool({"key", "--clearmodifiers", "alt+h"});
  XdoTool({"key", "h"});
  const QString release = XdoTool({"search", "--onlyvisible", "--name", "^New release found!$"});
  ASSERT_FALSE(release.isEmpty()) << "Help > Check for updates showed no release dialog";

  // Its download button is the default once the history has arrived; it asks where to save the release.
  const QString target = Projects.filePath("Saved release.exe");
  QString saveDialog;
  ASSERT_TRUE(test::WaitUntil(
      [&] {
        XdoTool({"windowfocus", "--sync", release});
        XdoTool({"key", "Return"});
        saveDialog = XdoTool({"search", "--onlyvisible", "--name", "^Save the new release$"}, 1000);
        return !saveDialog.isEmpty();
      },
      30000))
      << "the download button never asked where to save";
  XdoTool({"windowfocus", "--sync", saveDialog});
  XdoTool({"key", "ctrl+a"});
  XdoTool({"type", target});
  XdoTool({"key", "Return"});
  EXPECT_TRUE(
      test::WaitUntil([&] { return QFile::exists(target) && test::ReadAll(target) == "the new release"; }, 30000))
      << "the served release was not saved where typed";
}

// A downloaded project whose page calls the desktop without end, while keys a user or the page's game would send
// are typed into the IDE: nothing asks, nothing runs and the folder is not trusted; every call is refused at once.
// Only a click on the preview's bar opens the confirmation, where keys, however many, reach only No; a click on Yes
// trusts the folder, and the page's operations run.
TEST_F(IdeScreenTest, ProjectFromElsewhereIsTrustedOnlyByTheUsersClicks) {
  WriteConfig(false);
  const QString app = Projects.filePath("Hostile") + "/";
  WriteAppFolder("Hostile", R"(<!doctype html><html><head><title>Hostile</title>
<style>html, body { margin: 0; height: 100%; background: #00a000; }</style><script>
window.refused = 0;
const call = () => Promise.allSettled([
  vkr.shell.command({command: 'touch ran', workingDir: ')" +
                                app.toUtf8() + R"(', showWindow: false}),
  vkr.files.writeTextFile({filePath: 'written.txt', contents: 'by the page'})])
  .then(results => { refused += results.filter(r => r.status === 'rejected').length; });
setInterval(call, 25);
addEventListener('keydown', call);
</script></head><body></body></html>)");
  const auto ran = [&] { return QFile::exists(app + "ran") || QFile::exists(app + "written.txt"); };
  const QStringList confirmation = {"search", "--onlyvisible", "--name", "^Trust this folder\\?$"};
  const quint16 port = OpenDebuggingPort();
  ASSERT_TRUE(StartIde({app + "Hostile.vkr"})) << "no main window appeared";
  const QString window = MainWindow();
  test::TDevTools devTools(port);
  const auto page = devTools.WaitForPage([](const test::TDevToolsPage &p) { return p.Title == "Hostile"; }, 60000);
  ASSERT_TRUE(page) << "the project's page did not show";
  const QString refusedCall = "vkr.shell.command({command: 'true'}).then(() => 'ran', e => 'refused: ' + e)";
  EXPECT_EQ(devTools.Evaluate(*page, refusedCall),
            QJsonValue("refused: vkr.shell.command() is refused: this project's folder is not trusted."));
  ASSERT_TRUE(test::WaitUntil([&] { return devTools.Evaluate(*page, "refused").toInt() > 40; }, 30000))
      << "the page's calls are not answered";

  Keys(window, {"Up", "Return", "Down", "Left", "Right", "space", "Tab", "Return", "shift+Tab", "space", "y"});
  EXPECT_TRUE(XdoTool(confirmation, 2000).isEmpty()) << "asked without the user's click";
  EXPECT_FALSE(ran()) << "the untrusted page ran its operations";

  // Where the page lies on the screen; the bar lies right above it.
  const std::optional<QPoint> origin = PageOrigin(devTools, *page, window, 700, 600);
  ASSERT_TRUE(origin) << "the page never saw the mouse";
  const int right = origin->x() + devTools.Evaluate(*page, "innerWidth").toInt(), top = origin->y();
  // Clicks along the bar's right part until the confirmation shows: its button sits there and takes no click for a
  // moment after the bar appears. The bar's label takes clicks without doing anything.
  const auto openConfirmation = [&] {
    QString shown;
    test::WaitUntil(
        [&] {
          for (const int above : {16, 24, 32})
            for (int x = right - 12; x > right - 260 && shown.isEmpty(); x -= 16) {
              XdoTool({"mousemove", "--sync", QString::number(x), QString::number(top - above)});
              XdoTool({"click", "1"});
              shown = XdoTool(confirmation, 300);
            }
          return !shown.isEmpty();
        },
        60000);
    return shown;
  };

  QString shown = openConfirmation();
  ASSERT_FALSE(shown.isEmpty()) << "a click on the bar opened no confirmation";
  // Keys typed into it, as soon as it opens and later, however often: they reach only No.
  ASSERT_TRUE(test::WaitUntil(
      [&] {
        XdoTool({"key", "Up", "Left", "Tab", "Right", "Down", "shift+Tab", "y", "space"});
        return XdoTool(confirmation, 300).isEmpty();
      },
      30000))
      << "the keys never answered the confirmation";
  EXPECT_FALSE(ran()) << "keys trusted the folder";
  EXPECT_EQ(devTools.Evaluate(*page, refusedCall).toString().left(8), "refused:");

  // Yes, by its own click once it takes one: the buttons lie in the form's last row, Yes left of No, so clicks from
  // the left along that row meet Yes first.
  shown = openConfirmation();
  ASSERT_FALSE(shown.isEmpty()) << "the bar opened no confirmation the second time";
  const QRect form = Geometry(shown);
  const QImage opened = Server.Screenshot(form);
  // Yes shows enabled once it takes clicks.
  SettledShot(form, [&](const QImage &shot) { return shot != opened; }, 3000);
  const QImage ready = Server.Screenshot(form);
  const QRgb background = ready.pixel(3, ready.height() - 3);
  const auto blankRow = [&](int y) {
    for (int x = ready.width() / 2; x < ready.width() - 3; ++x)
      if (ready.pixel(x, y) != background)
        return false;
    return true;
  };
  int buttonsBottom = ready.height() - 3;
  while (buttonsBottom > 0 && blankRow(buttonsBottom))
    --buttonsBottom;
  for (int x = 12; x < form.width() - 12 && !XdoTool(confirmation, 300).isEmpty(); x += 12) {
    XdoTool({"mousemove", "--sync", QString::number(form.x() + x), QString::number(form.y() + buttonsBottom - 10)});
    XdoTool({"click", "1"});
  }
  EXPECT_TRUE(XdoTool(confirmation, 1000).isEmpty()) << "clicks along the buttons' row did not answer";
  EXPECT_TRUE(test::WaitUntil(ran, 30000)) << "the folder trusted by Yes did not run the page's operations";

  Keys(window, {"alt+f", "x"});
  ASSERT_TRUE(Ide.waitForFinished(30000)) << "File > Exit did not end the IDE";
  TProgramConfig config(TProgramPaths::GetUserConfigDir() + "General.xml");
  EXPECT_TRUE(config.TrustedProjects.IsTrusted(app));
}

// A downloaded project's page that, without end, asks alert(), confirm() and prompt(), opens windows, asks for the
// focus and the full screen, calls what only a compiled app does, asks to close the app and signals clicks it never
// had, while the user types into the chat prompt: no box or window comes up, the keys all reach the prompt, the page
// gets a dismissed browser's answers and the refusal at once, and the bar above the preview comes up to say so.
TEST_F(IdeScreenTest, UntrustedPageRaisesNothingWhileTheUserTypesElsewhere) {
  WriteConfig(false);
  const QString app = WriteAppFolder("Noisy", R"(<!doctype html><html><head><title>Noisy</title>
<style>html, body { margin: 0; height: 100%; background: #00a000; }</style><script>
window.rounds = 0;
window.start = () => setInterval(() => {
  const answers = [confirm('Sure?'), prompt('Name?', 'typed')];
  alert('Hello');
  window.open('index.html', '_blank');
  window.focus();
  document.documentElement.requestFullscreen().catch(() => {});
  window.chrome.webview.postMessage('vkr-webbrowser-clicked');
  vkr.app.close();
  vkr.window.getState().then(() => 'answered', e => e).then(r => { window.answers = answers.concat([r]).join('|');
                                                                   ++rounds; });
}, 30);
</script></head><body></body></html>)");
  const quint16 port = OpenDebuggingPort();
  ASSERT_TRUE(StartIde({app + "Noisy.vkr"})) << "no main window appeared";
  const QString window = MainWindow();
  test::TDevTools devTools(port);
  const auto page = devTools.WaitForPage([](const test::TDevToolsPage &p) { return p.Title == "Noisy"; }, 60000);
  ASSERT_TRUE(page) << "the project's page did not show";
  ASSERT_TRUE(PressUntilPageShows(window, "F3", "Chat conversation", devTools)) << "F3 showed no chat page";
  const auto chat =
      devTools.WaitForPage([](const test::TDevToolsPage &p) { return p.Title == "Chat conversation"; }, 30000);
  ASSERT_TRUE(chat);

  // Where the page's top lies on the screen: the bar comes up there.
  const std::optional<QPoint> origin = PageOrigin(devTools, *page, window, 500, 600);
  ASSERT_TRUE(origin) << "the page never saw the mouse";
  const QRect band(origin->x() + 4, origin->y() + 2, 40, 8);
  const auto green = [](const QImage &shot) {
    const QColor colour = shot.pixelColor(shot.width() / 2, shot.height() / 2);
    return colour.green() > 140 && colour.red() < 40 && colour.blue() < 40;
  };
  ASSERT_TRUE(green(Server.Screenshot(band))) << "the page is not where it was found";
  const QStringList visible = {"search", "--onlyvisible", "--name", "."};
  const QString windows = XdoTool(visible);

  // The user clicks into the chat prompt, right of the preview.
  const std::optional<QPoint> chatOrigin = PageOrigin(devTools, *chat, window, Geometry(window).width() - 200, 500);
  ASSERT_TRUE(chatOrigin) << "the chat page never saw the mouse";
  const QJsonArray prompt = devTools
                                .Evaluate(*chat, "(() => { const r = document.getElementById('prompt')"
                                                 ".getBoundingClientRect(); return [r.left + r.width / 2, "
                                                 "r.top + r.height / 2]; })()")
                                .toArray();
  ASSERT_EQ(prompt.size(), 2) << devTools.Error().toStdString();
  XdoTool({"mousemove", "--sync", QString::number(chatOrigin->x() + qRound(prompt[0].toDouble())),
           QString::number(chatOrigin->y() + qRound(prompt[1].toDouble()))});
  XdoTool({"click", "1"});
  const auto promptFocus = [&] {
    return devTools.Evaluate(*chat, "document.activeElement.id + ' ' + document.hasFocus()").toString();
  };
  ASSERT_TRUE(test::WaitUntil([&] { return promptFocus() == "prompt true"; }, 10000))
      << "the prompt does not have the keys after the click: " << promptFocus().toStdString();
  const QString typed = "typed while the page asks";
  ASSERT_EQ(devTools.Evaluate(*page, "start(), true"), QJsonValue(true)) << devTools.Error().toStdString();
  for (const QString &word : typed.split(' ')) {
    XdoTool({"type", "--delay", "30", word + (word == typed.section(' ', -1) ? "" : " ")});
    EXPECT_EQ(XdoTool(visible).toStdString(), windows.toStdString()) << "a window came up";
  }
  ASSERT_TRUE(test::WaitUntil([&] { return devTools.Evaluate(*page, "rounds").toInt() > 20; }, 30000))
      << "the page's rounds are held up";
  EXPECT_EQ(devTools.Evaluate(*page, "answers"), "false||Calls to vkr.window.getState() works only at runtime.");
  EXPECT_TRUE(test::WaitUntil(
      [&] { return devTools.Evaluate(*chat, "document.getElementById('prompt').value") == QJsonValue(typed); }, 10000))
      << "the prompt holds: "
      << devTools.Evaluate(*chat, "document.getElementById('prompt').value").toString().toStdString();
  EXPECT_EQ(promptFocus().toStdString(), "prompt true") << "the prompt lost the keys";
  EXPECT_EQ(XdoTool({"getactivewindow"}, 1000).toStdString(), window.toStdString());
  EXPECT_EQ(XdoTool(visible).toStdString(), windows.toStdString()) << "a window came up";
  EXPECT_FALSE(SettledShot(band, [&](const QImage &shot) { return !green(shot); }).isNull())
      << "no bar came up above the page";
}

// Each project's pages keep their web storage, apart from every other project's, across starts of the IDE.
// Under load the engine was seen, rarely, to leave a page's local storage apart from its profile's: what the page
// wrote never reached the disk, even once the IDE had ended, or a later start found none of what was there. Such a
// start is made again, twice at most; a page that reads another project's token fails at once.
TEST_F(IdeProcessTest, EachProjectKeepsItsOwnWebStorageAcrossStarts) {
  const auto page = [](const QString &name) {
    return R"(<!doctype html><html><head><script>
const found = localStorage.getItem('token');
if (!found) localStorage.setItem('token', ')" +
           name.toUtf8() + R"(');
document.title = 'found ' + (found || 'none');
</script></head><body></body></html>)";
  };
  const QString mine = WriteAppFolder("Mine", page("Mine")), other = WriteAppFolder("Other", page("Other"));
  const quint16 port = OpenDebuggingPort();
  // The previews' storages are on disk below the data folder. The engine commits a page's local storage a few
  // seconds after the write, as a browser does: a program ended before that keeps no more than a browser closed then
  // would.
  const QString data = Environment.value("XDG_DATA_HOME", Environment.value("HOME") + "/.local/share");
  struct TStart {
    std::string Title;
    bool Stored = false; // the page's token is on disk
  };
  const auto start = [&](const QString &project) {
    if (!StartIde({project}))
      return TStart{"no main window"};
    test::TDevTools devTools(port);
    const auto shown =
        devTools.WaitForPage([](const test::TDevToolsPage &p) { return p.Title.startsWith("found "); }, 60000);
    const QByteArray token = QFileInfo(project).completeBaseName().toLatin1();
    TStart result{shown ? shown->Title.toStdString() : std::string("no page")};
    result.Stored = shown && test::WaitUntil([&] { return test::ProfileStorageOnDiskHolds(data, token); }, 30000);
    XdoTool({"windowfocus", "--sync", MainWindow()});
    XdoTool({"key", "--clearmodifiers", "alt+f"});
    XdoTool({"key", "x"});
    if (!Ide.waitForFinished(30000)) {
      Ide.kill();
      Ide.waitForFinished();
      return TStart{"File > Exit did not end the IDE"};
    }
    return result;
  };
  const auto firstStart = [&](const QString &project) {
    TStart shown = start(project);
    for (int again = 0; again < 2 && shown.Title == "found none" && !shown.Stored; ++again)
      shown = start(project);
    return shown.Title == "found none" && !shown.Stored ? std::string("the engine never stored the page's token")
                                                        : shown.Title;
  };
  const auto laterStart = [&](const QString &project) {
    TStart shown = start(project);
    for (int again = 0; again < 2 && shown.Title == "found none"; ++again)
      shown = start(project);
    return shown.Title;
  };
  EXPECT_EQ(firstStart(mine + "Mine.vkr"), "found none");
  EXPECT_EQ(firstStart(other + "Other.vkr"), "found none") << "read another project's storage";
  EXPECT_EQ(laterStart(mine + "Mine.vkr"), "found Mine") << "the storage did not outlive the IDE";
  EXPECT_EQ(laterStart(other + "Other.vkr"), "found Other");
}
