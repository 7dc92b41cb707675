// A browser form that serves a folder and no archive, as the IDE's panes and previews use it, in the real engine
// (offscreen): its history and the address notices a tool bar follows, pages named by plain paths, and a folder
// changed while pages are shown, two previews that stay out of each other's way, and a restricted page that can
// raise nothing.
#include "BrowserTestEnvironment.h"
#include "runtime/host/BrowserFormInterface.h"
#include "shared/core/StrUtils.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDialog>
#include <QKeyEvent>
#include <QTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace vantorel;

namespace {

class FolderBrowserFormTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(test::BrowserModuleError().isEmpty()) << test::BrowserModuleError().toStdString();
    Host = std::make_unique<QWidget>();
    Form = test::PreparedBrowserModule().CreateBrowserForm(Host.get());
    ASSERT_NE(Form, nullptr);
    TBrowserFormProperties &properties = Form->Properties();
    properties.HandleRequests = true;
    properties.AppDirPath = Dir.path() + '/';
    Form->SetOnAddressChanged([this](const QString &address) { Notices << address; });
    Form->SetOnNavigationCompleted([this](bool) { ++Loads; });
    Host->resize(800, 600);
    Host->show();
  }

  void TearDown() override { Host.reset(); }

  void Page(const QString &name, const QByteArray &body, const QString &folder = {}) {
    test::WriteAll((folder.isEmpty() ? Dir.path() : folder) + '/' + name,
                   "<!doctype html><html><head><meta charset=\"utf-8\"></head><body>" + body + "</body></html>");
  }

  bool Titled(const QString &title) {
    return test::WaitUntil([&] { return Form->DocumentTitle() == title; }, 30000);
  }

  // Waits until the last notice names the address and the history is as expected.
  bool Shows(const QString &address, bool back, bool forward) {
    return test::WaitUntil(
        [&] {
          return !Notices.isEmpty() && Notices.last() == address && Form->Address() == address &&
                 Form->CanGoBack() == back && Form->CanGoForward() == forward;
        },
        30000);
  }

  std::string State() const {
    return QStringLiteral("notices %1; address %2, back %3, forward %4")
        .arg(Notices.join(", "), Form->Address())
        .arg(Form->CanGoBack())
        .arg(Form->CanGoForward())
        .toStdString();
  }

  QTemporaryDir Dir;
  std::unique_ptr<QWidget> Host;
  IBrowserForm *Form = nullptr;
  QStringList Notices;
  int Loads = 0;
};

TEST_F(FolderBrowserFormTest, HistoryAndAddressNoticesFollowEveryStep) {
  Page("a.html", "a");
  Page("b.html", "b");
  EXPECT_FALSE(Form->CanGoBack()) << "no browser yet";
  Form->GoBack(); // nothing to go back to, and nothing breaks
  Form->Properties().StartPageURL = "file:///a.html";
  Form->InitializeBrowser();
  ASSERT_TRUE(Shows("file:///a.html", false, false)) << State();
  Form->Navigate("file:///b.html");
  ASSERT_TRUE(Shows("file:///b.html", true, false)) << State();
  Form->GoBack();
  ASSERT_TRUE(Shows("file:///a.html", false, true)) << State();
  Form->GoForward();
  ASSERT_TRUE(Shows("file:///b.html", true, false)) << State();
  Form->GoBack();
  ASSERT_TRUE(Shows("file:///a.html", false, true)) << State();
  const int loadsBefore = Loads;
  Form->Navigate("file:///b.html");
  ASSERT_TRUE(Shows("file:///b.html", true, false)) << "a new step drops what lay ahead: " << State();

  // The page changes its own address: no load, but the tool bar hears of it.
  ASSERT_TRUE(test::WaitUntil([&] { return Loads > loadsBefore; }, 30000));
  // The steps back and forth may report their loads' ends after the address changed: let every one come in.
  test::WaitUntil([] { return false; }, 1000);
  const int loads = Loads;
  Form->ExecuteScript("history.pushState(null, '', '#part');");
  ASSERT_TRUE(Shows("file:///b.html#part", true, false)) << State();
  EXPECT_EQ(Loads, loads);
}

// The IDE's own pages are given as paths; a folder or file name may hold what an address reads as its syntax.
TEST_F(FolderBrowserFormTest, OpensPagesNamedByPlainPaths) {
  const QString folder = Dir.path() + "/my #1 app?/100% done";
  Page("page #2 .html", "<script src=\"title%2050%25.js\"></script>", folder);
  test::WriteAll(folder + "/title 50%.js", "document.title = 'found';");
  for (const bool served : {true, false}) {
    SCOPED_TRACE(served ? "served by the form" : "read by the engine");
    Host = std::make_unique<QWidget>();
    Form = test::PreparedBrowserModule().CreateBrowserForm(Host.get());
    ASSERT_NE(Form, nullptr);
    Form->Properties().HandleRequests = served;
    Form->Properties().StartPageURL = folder + "/page #2 .html";
    Form->InitializeBrowser();
    EXPECT_TRUE(Titled("found")) << Form->Address().toStdString();
  }
}

// A preview whose index page moved to another folder serves the new folder at once, subresources included.
TEST_F(FolderBrowserFormTest, ServesFromTheFolderOfTheMoment) {
  QTemporaryDir other;
  const QByteArray page = "<script>fetch('data.txt').then(r => r.text()).then(t => document.title = t);</script>";
  Page("index.html", page);
  test::WriteAll(Dir.path() + "/data.txt", "first");
  Page("index.html", page, other.path());
  test::WriteAll(other.path() + "/data.txt", "second");
  Form->Properties().StartPageURL = "file:///index.html";
  Form->InitializeBrowser();
  ASSERT_TRUE(Titled("first"));
  Form->Properties().AppDirPath = other.path() + '/';
  Form->Navigate("file:///index.html");
  EXPECT_TRUE(Titled("second"));
}

// Two projects previewed at once: a page of one reaches neither the other's page object nor its files.
TEST_F(FolderBrowserFormTest, PreviewsStayOutOfEachOthersWay) {
  QTemporaryDir otherProject;
  const auto preview = [](IBrowserForm *form, const QString &folder, QList<QJsonObject> &heard) {
    form->Properties().WithExternal = true;
    form->Properties().HandleRequests = true;
    form->Properties().AppDirPath = folder + '/';
    form->SetOnWebMessageReceived(
        [&heard](const QString &json) { heard << QJsonDocument::fromJson(json.toUtf8()).object(); });
    form->Properties().StartPageURL = "file:///index.html";
    form->InitializeBrowser();
  };
  const auto reported = [](const QList<QJsonObject> &heard, const char *key) {
    for (const QJsonObject &message : heard)
      if (message.contains(key))
        return message.value(key).toString();
    return QString();
  };
  // The other project tells its own frames' origin, which a page of the first could guess.
  Page("index.html",
       "<iframe src=\"own.html\"></iframe><script>window.addEventListener('message', function (e) {"
       "window.chrome.webview.postMessage({origin: e.data}); });</script>",
       otherProject.path());
  Page("own.html", "<script>parent.postMessage(location.origin, '*');</script>", otherProject.path());
  test::WriteAll(otherProject.path() + "/secret.txt", "secret");
  Page("attack.html",
       "<script>var marked = {id: 10001, uuid: 'foreign', data: {}};"
       "try { vkr.call(10001, {}); } catch (e) {}"
       "try { window.chrome.webview.postMessage(marked); } catch (e) {}"
       "try { top.postMessage({vkrPost: JSON.stringify(marked)}, '*'); } catch (e) {}"
       "parent.postMessage('attacked', '*');</script>",
       otherProject.path());
  Page("index.html", "<p>first</p>");
  QList<QJsonObject> first, second;
  QWidget otherHost;
  IBrowserForm *other = test::PreparedBrowserModule().CreateBrowserForm(&otherHost);
  ASSERT_NE(other, nullptr);
  otherHost.resize(400, 300);
  otherHost.show();
  preview(Form, Dir.path(), first);
  preview(other, otherProject.path(), second);
  ASSERT_TRUE(test::WaitUntil([&] { return !reported(second, "origin").isEmpty(); }, 30000));
  const QString otherOrigin = reported(second, "origin");
  ASSERT_TRUE(otherOrigin.startsWith("vkrapp://")) << otherOrigin.toStdString();

  ASSERT_TRUE(test::WaitUntil([&] { return Loads > 0; }, 30000));
  Form->ExecuteScript(QStringLiteral(R"((async function () {
    const origin = %1, r = {};
    r.fetch = await fetch(origin + '/secret.txt').then(function (x) { return x.text(); }, function () { return 'failed'; });
    r.frame = await new Promise(function (resolve) {
      window.addEventListener('message', function (e) { if (e.data === 'attacked') resolve('attacked'); });
      const frame = document.createElement('iframe');
      frame.src = origin + '/attack.html';
      frame.onload = function () { setTimeout(function () { resolve('no page'); }, 500); };
      document.body.appendChild(frame);
    });
    window.chrome.webview.postMessage({results: r});
  })();)")
                          .arg(TStrUtils::StringToJsonString(otherOrigin)));
  QJsonObject results;
  ASSERT_TRUE(test::WaitUntil(
      [&] {
        for (const QJsonObject &message : first)
          results = message.value("results").toObject();
        return !results.isEmpty();
      },
      30000));
  EXPECT_EQ(results.value("fetch").toString().toStdString(), "failed") << "the other project's files";
  EXPECT_EQ(results.value("frame").toString().toStdString(), "no page") << "the other project's page in a frame";

  // A pane that serves no files of its own speaks for none of its frames.
  QList<QJsonObject> pane;
  QWidget paneHost;
  IBrowserForm *paneForm = test::PreparedBrowserModule().CreateBrowserForm(&paneHost);
  ASSERT_NE(paneForm, nullptr);
  paneHost.show();
  paneForm->SetOnWebMessageReceived(
      [&](const QString &json) { pane << QJsonDocument::fromJson(json.toUtf8()).object(); });
  Page("pane.html", "<iframe src=\"" + otherOrigin.toUtf8() +
                        "/attack.html\"></iframe><script>"
                        "window.addEventListener('message', function (e) {"
                        "if (e.data === 'attacked') window.chrome.webview.postMessage({attacked: true}); });</script>");
  paneForm->Properties().StartPageURL = Dir.path() + "/pane.html";
  paneForm->InitializeBrowser();
  ASSERT_TRUE(test::WaitUntil([&] { return !pane.isEmpty(); }, 30000)) << "the frame never ran";
  for (const QList<QJsonObject> *heard : {&first, &second, &pane})
    for (const QJsonObject &message : *heard)
      EXPECT_NE(message.value("uuid").toString().toStdString(), "foreign") << "a host heard another preview's page";
}

} // namespace

// A large file of the folder is read by the engine as it goes, whole and also from a range (as a video seeks).
TEST_F(FolderBrowserFormTest, ServesALargeFileWholeAndFromARange) {
  QByteArray big(3 * 1024 * 1024 + 5, Qt::Uninitialized);
  for (qsizetype i = 0; i < big.size(); ++i)
    big[i] = char((i * 7919) >> 3);
  test::WriteAll(Dir.path() + "/media/big.bin", big);
  Page("large.html", R"(<script>
async function sha(response) {
  const hash = await crypto.subtle.digest('SHA-256', await response.arrayBuffer());
  return Array.from(new Uint8Array(hash)).map(function (b) { return b.toString(16).padStart(2, '0'); }).join('');
}
Promise.all([fetch('media/big.bin').then(sha), fetch('media/big.bin', {headers: {Range: 'bytes=1000000-'}}).then(sha)])
  .then(function (both) { document.title = both.join(' '); }, function (e) { document.title = 'failed ' + e; });
</script>)");
  Form->Properties().StartPageURL = "file:///large.html";
  Form->InitializeBrowser();
  const auto sha = [](const QByteArray &bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
  };
  EXPECT_TRUE(Titled(sha(big) + ' ' + sha(big.mid(1000000)))) << Form->DocumentTitle().toStdString();
}

// A restricted page (an untrusted project's preview) raises no dialog and no window, however it asks: confirm() is
// false, prompt() null, a permission denied, and a user leaving the page is not held there; the host hears of each.
// The same page unrestricted gets the engine's own box for its confirm() and the permission.
TEST_F(FolderBrowserFormTest, RestrictedPageRaisesNoDialogNorWindow) {
  const QByteArray asking = R"(<script>
onbeforeunload = e => { e.preventDefault(); e.returnValue = 'stay'; };
onkeydown = () => document.title += ' pressed';
onload = () => {
  window.open('other.html', '_blank');
  const answers = [confirm('Sure?'), prompt('Name?', 'typed')];
  alert('Hello');
  Notification.requestPermission().then(p => document.title = location.pathname.split('/').pop() + ' ' +
                                                              JSON.stringify(answers.concat([p])));
};
</script>)";
  Page("index.html", asking);
  Page("other.html", "<script>document.title = 'other';</script>");
  Page("next.html", asking);
  QStringList told;
  Form->Properties().Restricted = true;
  Form->Properties().OnRestrictedRequest = [&told](const QString &what) { told << what; };
  // What the engine would raise: its modal boxes, dismissed as they come up, and windows besides the host.
  QStringList raised;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    for (QWidget *window : QApplication::topLevelWidgets())
      if (window->isVisible() && window != Host.get() && !raised.contains(window->windowTitle()))
        raised << window->windowTitle();
    if (auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
      box->reject();
  });
  watcher.start(10);

  Form->Properties().StartPageURL = "file:///index.html";
  Form->InitializeBrowser();
  ASSERT_TRUE(Titled(R"(index.html [false,null,"denied"])")) << Form->DocumentTitle().toStdString();
  EXPECT_EQ(told, QStringList({"window.open()", "confirm()", "prompt()", "alert()"}));
  EXPECT_TRUE(raised.isEmpty()) << raised.join(", ").toStdString();

  // A key pressed in the page lets it ask before it is left; the user's navigation goes on.
  QWidget *input = nullptr; // the widget that takes the browser's input: the innermost one
  for (QWidget *child : Form->AsWidget()->findChildren<QWidget *>())
    if (child->findChildren<QWidget *>().isEmpty() && child->isVisible() && child->height() > 4)
      input = child;
  ASSERT_NE(input, nullptr);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  QCoreApplication::sendEvent(input, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
  QCoreApplication::sendEvent(input, &release);
  // The engine asks the page only once it has taken the key as the user's: until then a navigation simply goes on.
  ASSERT_TRUE(Titled(R"(index.html [false,null,"denied"] pressed)")) << Form->DocumentTitle().toStdString();
  told.clear();
  Form->Navigate("file:///next.html");
  ASSERT_TRUE(Titled(R"(next.html [false,null,"denied"])")) << Form->DocumentTitle().toStdString();
  EXPECT_EQ(told.first(), "beforeunload");
  EXPECT_TRUE(raised.isEmpty()) << raised.join(", ").toStdString();

  Form->Properties().Restricted = false;
  Form->Navigate("file:///index.html");
  ASSERT_TRUE(test::WaitUntil([&] { return Form->DocumentTitle().startsWith("index.html"); }, 30000))
      << Form->DocumentTitle().toStdString() << " told " << told.join(", ").toStdString();
  EXPECT_EQ(Form->DocumentTitle(), R"(index.html [false,null,"granted"])");
  EXPECT_GE(raised.size(), 2) << "no box came up unrestricted: " << raised.join(", ").toStdString();
}
