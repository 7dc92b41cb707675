// The help's examples, read from the installed help pages, run in a compiled app's page in the real engine
// (offscreen), with the desktop's services standing in: every call the help shows settles, every event handler it
// shows does what the help says when the app raises its event, and the minimal app answers its button.
#include "BrowserTestEnvironment.h"
#include "runtime/bridge/BridgeFakes.h"
#include "runtime/bridge/BrowserExternalModule.h"
#include "shared/core/StrUtils.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QRegularExpression>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace vantorel;

namespace {

QString HtmlText(QString html) {
  return html.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
}

QString HelpPage(const QString &name) {
  return QString::fromUtf8(test::ReadAll(test::DistDir() + "Help/en-US/" + name));
}

// The code of each example cell (the last cell of a table row), in the page's order.
QStringList TableExamples(const QString &page) {
  static const QRegularExpression cell(R"(<td><code>((?:(?!</code>).)*)</code></td></tr>)",
                                       QRegularExpression::DotMatchesEverythingOption);
  QStringList examples;
  for (const QRegularExpressionMatch &match : cell.globalMatch(page))
    examples << HtmlText(match.captured(1));
  return examples;
}

// The text of each preformatted block.
QStringList Blocks(const QString &page) {
  static const QRegularExpression block(R"(<pre>(.*?)</pre>)", QRegularExpression::DotMatchesEverythingOption);
  QStringList blocks;
  for (const QRegularExpressionMatch &match : block.globalMatch(page))
    blocks << HtmlText(match.captured(1));
  return blocks;
}

QStringList CallExamples() {
  return TableExamples(HelpPage("index.html")).filter(QRegularExpression("^(?!vkr\\.events\\.)"));
}

// The event handlers the help shows: in the page object's table and in the app options' script.
QStringList EventExamples() {
  QStringList examples = TableExamples(HelpPage("index.html")).filter(QRegularExpression("^vkr\\.events\\."));
  examples << Blocks(HelpPage("app-options.html")).filter(QRegularExpression("^vkr\\.events\\."));
  return examples;
}

// Runs each example in a block of its own, with the names the examples take from one another given beforehand.
// The example that leaves the page runs last, after the report.
const char *Runner = R"HTML(<!doctype html><html><head><meta charset="utf-8"></head><body><script>
const AsyncFunction = Object.getPrototypeOf(async function () {}).constructor;
async function run(examples) {
  const given = {tmp: await vkr.folders.getTempDir(), docs: await vkr.folders.getUserDocumentsDir(),
                 names: await vkr.themes.getThemes(), canvas: document.createElement('canvas')};
  const leaving = examples.filter(function (code) { return code.includes('vkr.app.navigate'); });
  const results = {};
  for (const code of examples.filter(function (code) { return !leaving.includes(code); })) {
    try {
      await new AsyncFunction(...Object.keys(given), '{\n' + code + '\n}')(...Object.values(given));
      results[code] = 'ok';
    } catch (e) {
      results[code] = 'failed: ' + e;
    }
  }
  window.chrome.webview.postMessage({results: results});
  for (const code of leaving)
    await new AsyncFunction('{\n' + code + '\n}')();
}
</script></body></html>)HTML";

class HelpExamplesTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(test::BrowserModuleError().isEmpty()) << test::BrowserModuleError().toStdString();
    // What the examples name: files next to the app and in its archive.
    test::WriteAll(Dir.filePath("old.txt"), "old");
    QDir(Dir.path()).mkpath("images");
    QDir().mkpath(Documents());
    test::WriteAll(Documents() + "/report.pdf", "%PDF");
    Archive.Add("myapp/index.html", Runner);
    Archive.Add("myapp/help.pdf", "%PDF");
    Archive.Add("myapp/settings.html", "<!doctype html><script>"
                                       "window.chrome.webview.postMessage({results: {navigated: location.href}});"
                                       "</script>");
    auto *host = new QWidget;
    Window->setCentralWidget(host);
    Form = test::CreateAppForm(host, &Archive);
    ASSERT_NE(Form, nullptr);
    TBrowserFormProperties &properties = Form->Properties();
    properties.AppDirPath = Dir.path() + "/";
    // The app's own script stands in for the user at the page's questions and keeps what the page logs.
    properties.WebviewJavascript =
        "window.confirm = function () { return true; };"
        "window.alert = function (text) { window.chrome.webview.postMessage({alerted: text}); };"
        "console.log = function (text) { window.chrome.webview.postMessage({logged: text}); };";
    Dialogs->Answer = Dir.filePath("picked");
    TBridgeServices services = TBridgeServices::Desktop();
    services.FileDialogs = Dialogs;
    services.RegistryFilePath = Dir.filePath("registry.store");
    Bridge = new TBrowserExternalModule(std::move(services), Window.get());
    Bridge->ExeZip = &Archive;
    Settings.DirName = "myapp";
    Bridge->ProjectINI = &Settings;
    Bridge->MainForm = Window.get();
    Bridge->OnAppCloseRequest = [this](TBrowserExternalModule *) { ++CloseRequests; };
    Bridge->SetBrowserForm(Form);
    Form->SetOnWebMessageReceived([this](const QString &json) {
      const QJsonObject message = QJsonDocument::fromJson(json.toUtf8()).object();
      // The page left for may report before the test has read the examples' results: kept apart.
      if (message.value("results").toObject().contains("navigated"))
        Navigated = message.value("results").toObject().value("navigated").toString();
      else if (message.contains("results"))
        Results = message.value("results").toObject();
      else if (message.contains("alerted"))
        Said << message.value("alerted").toString();
      else if (message.contains("logged"))
        Said << message.value("logged").toString();
      else
        Bridge->BrowserWebMessageReceived(json);
    });
    Window->resize(800, 600);
    Window->show();
  }

  void TearDown() override { Window.reset(); }

  // Opens a page of the app and waits until it has loaded.
  void Open(const QString &address) {
    bool loaded = false;
    Form->SetOnNavigationCompleted([&loaded](bool) { loaded = true; });
    if (Form->Address().isEmpty()) {
      Form->Properties().StartPageURL = address;
      Form->InitializeBrowser();
    } else {
      Form->Navigate(address);
    }
    ASSERT_TRUE(test::WaitUntil([&] { return loaded; }, 30000)) << address.toStdString();
    Form->SetOnNavigationCompleted(nullptr);
  }

  // Runs the examples in the runner page; what each gave, by its code.
  QJsonObject Run(const QStringList &examples) {
    Results = {};
    Form->ExecuteScript("run(" + QJsonDocument(QJsonArray::fromStringList(examples)).toJson(QJsonDocument::Compact) +
                        ");");
    EXPECT_TRUE(test::WaitUntil([this] { return !Results.isEmpty(); }, 60000)) << "the page never reported";
    return Results;
  }

  static QString Documents() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

  QTemporaryDir Dir;
  test::TFakeAppFiles Archive;
  TAppSettings Settings;
  std::unique_ptr<QMainWindow> Window = std::make_unique<QMainWindow>();
  IBrowserForm *Form = nullptr;
  TBrowserExternalModule *Bridge = nullptr;
  std::shared_ptr<test::TFakeFileDialogs> Dialogs = std::make_shared<test::TFakeFileDialogs>();
  test::TFakeSessionControl Session;
  test::TFakeSessionControl::TScopedReplacement SessionReplaced{Session};
  test::TFakeDesktopShell Shell;
  test::TFakeDesktopShell::TScopedReplacement ShellReplaced{Shell};
  test::TFakeNotifications Notifications;
  test::TFakeNotifications::TScopedReplacement NotificationsReplaced{Notifications};
  int CloseRequests = 0;
  QJsonObject Results;
  QString Navigated;
  QStringList Said;
};

} // namespace

TEST_F(HelpExamplesTest, EveryCallTheHelpShowsSettlesInACompiledApp) {
  const QStringList examples = CallExamples();
  ASSERT_GT(examples.size(), 40) << "the help's examples were not found";
  Open("file:///index.html");
  const QJsonObject results = Run(examples);
  for (const QString &example : examples) {
    if (example.contains("vkr.app.navigate"))
      continue;
    EXPECT_EQ(results.value(example).toString().toStdString(), "ok") << example.toStdString();
  }
  // What some of them did where the test can see it.
  EXPECT_EQ(CloseRequests, 1) << "vkr.app.close()";
  EXPECT_EQ(Dialogs->Count, 3);
  EXPECT_EQ(Session.Requests.size(), 1u) << "vkr.system.reboot()";
  EXPECT_EQ(Shell.Opened.join('|').toStdString(), (Documents() + "/report.pdf").toStdString());
  EXPECT_TRUE(QFileInfo::exists(Dir.filePath("logo.png")));
  EXPECT_TRUE(test::ReadAll(Dir.filePath("notes.txt")).contains("Hello"));
  EXPECT_EQ(Window->windowTitle(), "My app - notes.txt");
  // The example that leaves the page ran last.
  ASSERT_TRUE(test::WaitUntil([this] { return !Navigated.isEmpty(); }, 30000));
  EXPECT_EQ(Navigated, "file:///settings.html");
}

// Each handler is set as the help shows it, then the app raises its event as it does when the user acts.
TEST_F(HelpExamplesTest, EveryEventHandlerTheHelpShowsDoesWhatItSays) {
  struct TEventCase {
    const char *Handler;
    std::function<void(TBrowserExternalModule &)> Raise;
    std::function<bool()> Done;
  };
  const auto closed = [this] { return CloseRequests == 1; };
  const std::vector<TEventCase> cases = {
      {"onCloseQuery", [](TBrowserExternalModule &bridge) { bridge.RaiseCloseQuery(); }, closed},
      // The menu's example item "Quit" has the id 2.
      {"onMainMenuItemClick", [](TBrowserExternalModule &bridge) { bridge.RaiseMainMenuItemClick(2); }, closed},
      {"onTrayIconClick", [](TBrowserExternalModule &bridge) { bridge.RaiseTrayIconClick(); },
       [this] { return !Window->isMinimized(); }},
      {"onNotificationClick", [](TBrowserExternalModule &bridge) { bridge.RaiseNotificationClick("done"); },
       [this] { return Said == QStringList{"done"}; }},
  };
  const QStringList examples = EventExamples();
  ASSERT_EQ(examples.size(), 5) << examples.join('\n').toStdString();
  Open("file:///index.html");
  for (const QString &example : examples) {
    SCOPED_TRACE(example.toStdString());
    const auto raised = std::find_if(cases.begin(), cases.end(), [&](const TEventCase &event) {
      return example.startsWith(QStringLiteral("vkr.events.%1 =").arg(event.Handler));
    });
    ASSERT_NE(raised, cases.end()) << "an event the test does not raise";
    CloseRequests = 0;
    Said.clear();
    Window->showMinimized();
    Form->ExecuteScript(example);
    // The handler is set once the page answers a call made after it.
    ASSERT_EQ(Run({"await vkr.hello();"}).value("await vkr.hello();").toString(), "ok");
    raised->Raise(*Bridge);
    EXPECT_TRUE(test::WaitUntil([&] { return raised->Done(); }, 30000));
  }
}

// The help's minimal app, as the app's start page: its button says where it runs.
TEST_F(HelpExamplesTest, TheMinimalAppTellsWhereItRuns) {
  const QStringList pages = Blocks(HelpPage("index.html")).filter(QRegularExpression("^<!DOCTYPE html>"));
  ASSERT_EQ(pages.size(), 1);
  Archive.Add("myapp/minimal.html", pages.first().toUtf8());
  Open("file:///minimal.html");
  Form->ExecuteScript("document.querySelector('button').click();");
  ASSERT_TRUE(test::WaitUntil([this] { return !Said.isEmpty(); }, 30000));
  EXPECT_EQ(Said.join('|').toStdString(),
            ("Running from " + QCoreApplication::applicationDirPath() + "/").toStdString());
}
