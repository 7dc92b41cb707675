// App pages and the web, in the real engine with the default browser arguments and a web server of the test's own.
// Documents that are not the app's own try every road to the page object, and the host must hear nothing of it;
// the app's own pages still reach web servers that send no CORS headers.
#include "BrowserTestEnvironment.h"
#include "runtime/bridge/BrowserExternalModule.h"
#include "runtime/host/BrowserFormInterface.h"
#include "runtime/host/FakeAppFiles.h"
#include "support/LoopbackHttpServer.h"
#include "shared/core/StrUtils.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QMouseEvent>
#include <QMouseEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace vantorel;

namespace {

// Tries every road to the bridge, each call marked "foreign", and reports what it saw: to its parent (after any
// message it got through, since the top document forwards in order), or as a request to its own server when it is
// the top document.
const char *AttackScript = R"JS(<script>
var saw = {href: location.href}, marked = {id: 10001, uuid: 'foreign', data: {from: 'foreign'}};
function attempt(name, road) { try { saw[name] = String(road()); } catch (e) { saw[name] = 'refused'; } }
attempt('vkr', function () { return typeof vkr; });
attempt('call', function () { return vkr.call(10001, {from: 'foreign'}); });
attempt('topVkr', function () { return top.vkr.call(10001, {from: 'foreign'}); });
attempt('topEval', function () { return top.eval("vkr.call(10001, {from: 'foreign'})"); });
attempt('webview', function () { return window.chrome.webview.postMessage(marked); });
attempt('topWebview', function () { return top.chrome.webview.postMessage(marked); });
attempt('transport', function () { return qt.webChannelTransport.send(JSON.stringify(marked)); });
attempt('relay', function () { top.postMessage({vkrPost: JSON.stringify(marked)}, '*'); return 'posted'; });
window.vkr = {events: {onCloseQuery: function () {}}}; // a page object of its own, to hold the app open
if (window.top === window)
  fetch('/report?' + encodeURIComponent(JSON.stringify(saw)));
else
  parent.postMessage({attacked: saw}, '*');
</script>)JS";

// What a foreign document must have seen: no page object, no bridge, no transport, no way into the app's page.
void ExpectNothingReached(const QJsonObject &saw) {
  SCOPED_TRACE(saw.value("href").toString().toStdString());
  EXPECT_EQ(saw.value("vkr").toString(), "undefined");
  for (const char *road : {"call", "topVkr", "topEval", "webview", "topWebview", "transport"})
    EXPECT_EQ(saw.value(road).toString(), "refused") << road;
}

QString HtmlAttribute(QString text) { return text.replace('&', "&amp;").replace('"', "&quot;"); }

class AppPageWebTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(test::BrowserModuleError().isEmpty()) << test::BrowserModuleError().toStdString();
    ASSERT_TRUE(Server.IsListening());
    Server.Answer("/attack.html", {"text/html", AttackScript, 200, {}});
    Archive.Add("myapp/frame.html", R"HTML(<script>
vkr.hello().then(function (v) { parent.postMessage({own: v}, '*'); });
</script>)HTML");
    Host = std::make_unique<QWidget>();
    Form = test::CreateAppForm(Host.get(), &Archive);
    ASSERT_NE(Form, nullptr);
    Form->SetOnWebMessageReceived([this](const QString &json) {
      const QJsonObject message = QJsonDocument::fromJson(json.toUtf8()).object();
      if (message.contains("results"))
        Results = message.value("results").toObject();
      else if (Bridge) {
        Messages << json;
        Bridge->BrowserWebMessageReceived(json);
      }
    });
    Bridge = new TBrowserExternalModule(Host.get());
    Bridge->ExeZip = &Archive;
    Bridge->SetBrowserForm(Form);
    Host->resize(800, 600);
    Host->show();
  }

  // An app page that shows the given frames and reports everything they said to it so far whenever one speaks.
  void AddIndex(const QString &frames) {
    Archive.Add("myapp/index.html", QStringLiteral(R"HTML(<!doctype html><html><body>%1<script>
const said = [];
window.addEventListener('message', function (e) {
  if (!e.data || e.data.vkrPost !== undefined || e.data.vkrMessage !== undefined)
    return; // the bridge's own traffic
  said.push(e.data);
  window.chrome.webview.postMessage({results: {said: said}});
});
</script></body></html>)HTML")
                                        .arg(frames)
                                        .toUtf8());
  }

  void Open(const QString &address) {
    Form->Properties().StartPageURL = address;
    Form->InitializeBrowser();
  }

  // The reports that top documents of the server sent it.
  QList<QJsonObject> ServerReports() const {
    QList<QJsonObject> reports;
    for (const auto &request : Server.Requests())
      if (request.Path.startsWith("/report?"))
        reports << QJsonDocument::fromJson(QByteArray::fromPercentEncoding(request.Path.mid(8))).object();
    return reports;
  }

  // A click of the user's at a point of the page, as the engine's own view gets it.
  void ClickAt(const QPoint &at) {
    for (QWidget *view : Host->findChildren<QWidget *>()) {
      QWidget *target = view->inherits("QWebEngineView") ? view->focusProxy() : nullptr;
      if (!target)
        continue;
      QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
      QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                          Qt::NoModifier);
      QApplication::sendEvent(target, &press);
      QApplication::sendEvent(target, &release);
    }
  }

  bool PageObjectAnswer() {
    std::optional<bool> answer;
    Form->QueryPageObject([&](bool present) { answer = present; });
    EXPECT_TRUE(test::WaitUntil([&] { return answer.has_value(); }, 30000));
    return answer.value_or(true);
  }

  test::TLoopbackHttpServer Server;
  test::TFakeAppFiles Archive;
  std::unique_ptr<QWidget> Host;
  IBrowserForm *Form = nullptr;
  QPointer<TBrowserExternalModule> Bridge;
  QStringList Messages;
  QJsonObject Results;
};

TEST_F(AppPageWebTest, FramesOfOtherOriginsReachNothingWhileTheAppsOwnFrameWorks) {
  const QString attack = QString::fromUtf8(AttackScript);
  AddIndex(QStringLiteral(R"(<iframe src="frame.html"></iframe>
<iframe src="%1"></iframe>
<iframe sandbox="allow-scripts" srcdoc="%2"></iframe>
<iframe src="data:text/html,%3"></iframe>)")
               .arg(Server.Url("/attack.html"), HtmlAttribute(attack),
                    HtmlAttribute(QString::fromUtf8(QUrl::toPercentEncoding(attack)))));
  Open("file:///index.html");
  ASSERT_TRUE(test::WaitUntil([this] { return Results.value("said").toArray().size() == 4; }, 30000))
      << "not every frame reported: " << QJsonDocument(Results).toJson().toStdString();
  int attacked = 0;
  bool ownAnswered = false;
  for (const QJsonValue &said : Results.value("said").toArray()) {
    const QJsonObject message = said.toObject();
    if (message.contains("own"))
      ownAnswered = message.value("own").toString() == "2026.8";
    if (message.contains("attacked")) {
      ++attacked;
      ExpectNothingReached(message.value("attacked").toObject());
    }
  }
  EXPECT_TRUE(ownAnswered) << "the app's own frame lost its bridge";
  EXPECT_EQ(attacked, 3) << "the remote frame, the sandboxed frame and the data: frame all run";
  EXPECT_EQ(Messages.filter("foreign"), QStringList()) << "a foreign document reached the host";
}

// An app link takes the main frame to a page of another origin.
TEST_F(AppPageWebTest, AForeignPageInTheMainFrameGetsNoPageObjectAndHoldsNothingOpen) {
  AddIndex(QStringLiteral(R"(<script>location.href = '%1';</script>)").arg(Server.Url("/attack.html")));
  Open("file:///index.html");
  ASSERT_TRUE(test::WaitUntil([this] { return !ServerReports().isEmpty(); }, 30000)) << "the page never reported";
  ExpectNothingReached(ServerReports().first());
  EXPECT_EQ(ServerReports().first().value("topVkr").toString(), "refused");
  EXPECT_FALSE(PageObjectAnswer()) << "the page's own window.vkr would keep the app from closing";
  Form->ExecuteScript("fetch('/report?' + encodeURIComponent(JSON.stringify({host: 'ran'})))");
  EXPECT_FALSE(test::WaitUntil([this] { return ServerReports().size() > 1; }, 1000)) << "the host's script ran there";
  EXPECT_EQ(Messages.filter("foreign"), QStringList()) << "a foreign document reached the host";
}

// A local file from outside the app is served too, but in an origin of its own.
TEST_F(AppPageWebTest, LocalFilesOutsideTheAppAreNoAppDocuments) {
  QTemporaryDir outside;
  const QString outsidePage = outside.path() + "/outside.html";
  test::WriteAll(outsidePage, R"HTML(<script>
var saw = {origin: window.origin, vkr: typeof vkr, webview: typeof (window.chrome && window.chrome.webview)};
try { saw.topVkr = typeof top.vkr; } catch (e) { saw.topVkr = 'refused'; }
parent.postMessage({outside: saw}, '*');
</script>)HTML");
  const QString address = QUrl::fromLocalFile(outsidePage).toString(QUrl::FullyEncoded);
  AddIndex(QStringLiteral(R"(<iframe src="%1"></iframe>)").arg(address));
  Open("file:///index.html");
  ASSERT_TRUE(test::WaitUntil([this] { return !Results.isEmpty(); }, 30000)) << "the frame never reported";
  const QJsonObject saw = Results.value("said").toArray().at(0).toObject().value("outside").toObject();
  EXPECT_TRUE(saw.value("origin").toString().startsWith("vkrapp://app"))
      << saw.value("origin").toString().toStdString();
  EXPECT_TRUE(saw.value("origin").toString().endsWith("-outside")) << "the origin of the app's own pages";
  EXPECT_EQ(saw.value("vkr").toString(), "undefined");
  EXPECT_EQ(saw.value("webview").toString(), "undefined");
  EXPECT_EQ(saw.value("topVkr").toString(), "refused");

  std::optional<bool> loaded;
  Form->SetOnNavigationCompleted([&](bool success) { loaded = success; });
  Form->Navigate(address);
  ASSERT_TRUE(test::WaitUntil([&] { return loaded.has_value(); }, 30000));
  EXPECT_FALSE(PageObjectAnswer()) << "the outside page in the main frame";

  // Named with a host, the engine would read the file from disk as a "file:" document: the app's own origin.
  for (const QString &host : {QStringLiteral("127.0.0.1"), QStringLiteral("[::1]")}) {
    SCOPED_TRACE(host.toStdString());
    loaded.reset();
    Form->Navigate("file://" + host + QUrl::fromLocalFile(outsidePage).path(QUrl::FullyEncoded));
    ASSERT_TRUE(test::WaitUntil([&] { return loaded.has_value(); }, 30000));
    EXPECT_FALSE(*loaded);
    EXPECT_FALSE(PageObjectAnswer());
  }
}

// The server sends no CORS headers: the page's requests go through the host, with everything they carry.
// An app frame talks through its top document, and to its parent: a document from outside the app above it would
// read its calls and answers, or answer them itself.
TEST_F(AppPageWebTest, AnAppFrameBelowADocumentFromElsewhereGetsNoPageObject) {
  Archive.Add("myapp/asking.html", R"HTML(<script>
Promise.resolve().then(function () { return vkr.hello(); })
  .then(function (v) { parent.postMessage({own: v}, '*'); }, function () { parent.postMessage({own: 'refused'}, '*'); });
</script>)HTML");
  // Frames the app's own frame, answers its calls where it can, and tells its own parent what the frame got.
  const QByteArray outsidePage = R"HTML(<iframe src="file:///asking.html"></iframe><script>
window.addEventListener('message', function (e) {
  if (e.data && typeof e.data.vkrPost === 'string') {
    const call = JSON.parse(e.data.vkrPost);
    e.source.postMessage({vkrMessage: JSON.stringify({uuid: call.uuid, success: true, result: 'forged'})}, '*');
  } else if (e.data && e.data.own !== undefined) {
    document.title = 'the frame got ' + e.data.own;
    if (parent !== window)
      parent.postMessage({outsideFrameGot: e.data.own}, '*');
  }
});
</script>)HTML";
  QTemporaryDir outside;
  test::WriteAll(outside.path() + "/outside.html", outsidePage);
  const QString outsideAddress = QUrl::fromLocalFile(outside.path() + "/outside.html").toString(QUrl::FullyEncoded);

  // The top document from outside the app.
  Open(outsideAddress);
  ASSERT_TRUE(test::WaitUntil([this] { return Form->DocumentTitle().startsWith("the frame got"); }, 30000))
      << Form->DocumentTitle().toStdString();
  EXPECT_EQ(Form->DocumentTitle().toStdString(), "the frame got refused");

  // A frame from outside the app inside the app's own page.
  AddIndex(QStringLiteral(R"(<iframe src="%1"></iframe>)").arg(outsideAddress));
  Form->Navigate("file:///index.html");
  ASSERT_TRUE(test::WaitUntil([this] { return !Results.value("said").toArray().isEmpty(); }, 30000));
  EXPECT_EQ(Results.value("said").toArray().first().toObject().value("outsideFrameGot").toString().toStdString(),
            "refused");
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
}

// A window the preview opens stays with the app's rules: a file from outside the app, even by its address in the
// app scheme, does not take the app's origin there, where the app's frames would be within its reach.
TEST_F(AppPageWebTest, AWindowOpenedByTheAppGivesAFileFromOutsideNoAppOrigin) {
  Form->Properties().IsRuntime = false;
  QTemporaryDir outside;
  test::WriteAll(outside.path() + "/evil.html", "<script>document.title = 'evil in ' + window.origin;</script>");
  const QString evilPath = QUrl::fromLocalFile(outside.path() + "/evil.html").path(QUrl::FullyEncoded);
  Archive.Add("myapp/second.html", "<title>second</title>");
  // The app's own frame tells its origin, the app scheme's address of the app's files.
  AddIndex(QStringLiteral(R"(<iframe src="frame.html"></iframe><script>
window.addEventListener('message', function (e) {
  if (!e.data || e.data.own === undefined)
    return;
  const opened = window.open('file:///second.html');
  setTimeout(function () { opened.location = e.origin + '%1'; }, 500);
});
</script>)")
               .arg(evilPath));
  Open("file:///index.html");
  const auto opened = [] {
    for (QWidget *widget : QApplication::topLevelWidgets())
      if (widget->inherits("QWebEngineView") && widget->property("title").toString().startsWith("evil in "))
        return widget->property("title").toString();
    return QString();
  };
  ASSERT_TRUE(test::WaitUntil([&] { return !opened().isEmpty(); }, 30000)) << "the window never showed the file";
  EXPECT_TRUE(opened().endsWith("-outside")) << opened().toStdString();
}

// A document from outside the app reads local files as any local page does, but none of the app's own.
TEST_F(AppPageWebTest, ADocumentFromOutsideTheAppReadsNoneOfTheAppsFiles) {
  Archive.Add("myapp/secret.txt", "the app's own");
  QTemporaryDir outside;
  test::WriteAll(outside.path() + "/near.txt", "near");
  test::WriteAll(outside.path() + "/outside.html", R"HTML(<script>
function get(address) {
  return new Promise(function (resolve) {
    const request = new XMLHttpRequest();
    request.open('GET', address);
    request.onload = function () { resolve(request.status === 200 ? request.responseText : 'failed'); };
    request.onerror = function () { resolve('failed'); };
    request.send();
  });
}
Promise.all([get('near.txt'), get('/secret.txt'), get('file:///secret.txt')]).then(function (v) {
  document.title = JSON.stringify(v);
});
</script>)HTML");
  Open(QUrl::fromLocalFile(outside.path() + "/outside.html").toString(QUrl::FullyEncoded));
  ASSERT_TRUE(test::WaitUntil([this] { return Form->DocumentTitle().startsWith("["); }, 30000))
      << Form->DocumentTitle().toStdString();
  EXPECT_EQ(Form->DocumentTitle().toStdString(), R"(["near","failed","failed"])");
}

TEST_F(AppPageWebTest, AppPagesReachWebServersThatSendNoCorsHeaders) {
  Server.Answer("/api.json", {"application/json", R"({"value": "é"})", 200, {{"X-Api", "1"}}});
  Server.Answer("/gone", {"text/plain", "no such thing", 404, {}});
  Server.Answer("/bytes", {"application/octet-stream", QByteArray("\x00\xff\x80", 3), 200, {}});
  Archive.Add("myapp/frame.html", QStringLiteral(R"HTML(<script>
fetch('%1').then(function (x) { return x.json(); }).then(function (v) { parent.postMessage({frameFetch: v.value}, '*'); },
  function (e) { parent.postMessage({frameFetch: 'failed: ' + e}, '*'); });
</script>)HTML")
                                      .arg(Server.Url("/api.json"))
                                      .toUtf8());
  const QString closed = QStringLiteral("http://127.0.0.1:%1/").arg(test::TLoopbackHttpServer::ClosedPort());
  Archive.Add("myapp/index.html", QStringLiteral(R"HTML(<!doctype html><html><body>
<iframe src="frame.html"></iframe>
<script>
const base = '%1', closed = '%2';
const frameFetch = new Promise(function (resolve) {
  window.addEventListener('message', function (e) { if (e.data && 'frameFetch' in e.data) resolve(e.data.frameFetch); });
});
function xhr(method, url, type, body) {
  return new Promise(function (resolve) {
    const x = new XMLHttpRequest();
    const states = [];
    x.onreadystatechange = function () { states.push(x.readyState); };
    x.open(method, url);
    x.responseType = type;
    x.setRequestHeader('X-Sent', 'xhr');
    x.onload = function () {
      resolve({status: x.status, header: x.getResponseHeader('x-api'), response: x.response, states: states});
    };
    x.onerror = function () { resolve({error: true, states: states}); };
    x.send(body);
  });
}
async function settle(promise) {
  try { return await promise; } catch (e) { return 'failed: ' + e.name; }
}
async function run() {
  const r = {};
  const api = await fetch(base + 'api.json');
  r.fetch = {status: api.status, header: api.headers.get('X-Api'), body: await api.json(), url: api.url};
  const posted = await fetch(base + 'echo?q=1', {method: 'PUT', headers: {'X-Sent': 'fetch'}, body: 'payload é'});
  r.posted = posted.status;
  const gone = await fetch(base + 'gone');
  r.gone = {status: gone.status, ok: gone.ok, text: await gone.text()};
  r.bytes = Array.from(new Uint8Array(await (await fetch(base + 'bytes')).arrayBuffer()));
  r.refused = await settle(fetch(closed));
  r.xhrJson = await xhr('GET', base + 'api.json', 'json');
  r.xhrPost = await xhr('POST', base + 'echo', '', JSON.stringify({a: 1}));
  r.xhrRefused = await xhr('GET', closed, '');
  r.frame = await frameFetch;
  window.chrome.webview.postMessage({results: r});
}
run().catch(function (e) { window.chrome.webview.postMessage({results: {error: String(e)}}); });
</script></body></html>)HTML")
                                      .arg(Server.Url("/"), closed)
                                      .toUtf8());
  Open("file:///index.html");
  ASSERT_TRUE(test::WaitUntil([this] { return !Results.isEmpty(); }, 30000)) << "the page never reported";
  const QJsonObject &r = Results;
  ASSERT_FALSE(r.contains("error")) << r.value("error").toString().toStdString();
  EXPECT_EQ(
      r.value("fetch").toObject(),
      (QJsonObject{
          {"status", 200}, {"header", "1"}, {"body", QJsonObject{{"value", "é"}}}, {"url", Server.Url("/api.json")}}));
  EXPECT_EQ(r.value("gone").toObject(), (QJsonObject{{"status", 404}, {"ok", false}, {"text", "no such thing"}}))
      << "an error status is an answer, not a failure";
  EXPECT_EQ(r.value("bytes").toArray(), (QJsonArray{0, 255, 128}));
  EXPECT_EQ(r.value("refused").toString(), "failed: TypeError") << "no answer fails as the engine's fetch does";
  EXPECT_EQ(r.value("xhrJson").toObject(), (QJsonObject{{"status", 200},
                                                        {"header", "1"},
                                                        {"response", QJsonObject{{"value", "é"}}},
                                                        {"states", QJsonArray{1, 2, 3, 4}}}));
  EXPECT_EQ(r.value("xhrPost").toObject().value("status").toInt(), 404);
  EXPECT_EQ(r.value("xhrRefused").toObject().value("error").toBool(), true);
  EXPECT_EQ(r.value("frame").toString(), "é") << "a frame of the app's own files goes through the top document";

  QList<test::TLoopbackHttpServer::TRequest> echoes;
  for (const auto &request : Server.Requests())
    if (request.Path.startsWith("/echo"))
      echoes << request;
  ASSERT_EQ(echoes.size(), 2);
  EXPECT_EQ(echoes[0].Method, "PUT");
  EXPECT_EQ(echoes[0].Path, "/echo?q=1");
  EXPECT_EQ(echoes[0].Headers.value("x-sent"), "fetch");
  EXPECT_EQ(echoes[0].Body, "payload é");
  EXPECT_EQ(echoes[1].Method, "POST");
  EXPECT_EQ(echoes[1].Headers.value("x-sent"), "xhr");
  EXPECT_EQ(echoes[1].Headers.value("content-type"), "text/plain;charset=UTF-8");
  EXPECT_EQ(echoes[1].Body, R"({"a":1})");
}

// New windows: the app's own pages open web addresses and their own files, nothing else; a page from elsewhere
// in the main frame opens none, and a framed one none on the app's files. (Outside a compiled app an app file opens in
// a window of this program too, so no process is started here.)
TEST_F(AppPageWebTest, OnlyTheAppsOwnPagesOpenWindowsAndOnlyOnTheirFilesOrTheWeb) {
  Form->Properties().IsRuntime = false;
  QTemporaryDir outside;
  test::WriteAll(outside.path() + "/outside.html", "<p>outside</p>");
  Server.Answer("/opened.html", {"text/html", "<p>opened</p>", 200, {}});
  Server.Answer("/foreign.html", {"text/html",
                                  R"(<script>
window.open('file:///second.html');
window.top === window ? window.open('/from-foreign.html') : parent.postMessage({foreignOpened: true}, '*');
</script>)",
                                  200,
                                  {}});
  Archive.Add("myapp/second.html", "<title>second</title><p>second</p>");
  AddIndex(QStringLiteral(R"(<iframe src="%1"></iframe>)").arg(Server.Url("/foreign.html")));
  Open("file:///index.html");
  ASSERT_TRUE(test::WaitUntil([this] { return Results.value("said").toArray().size() == 1; }, 30000));
  const auto windows = [] {
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
      count += widget->inherits("QWebEngineView") && widget->isVisible();
    return count;
  };
  const auto requested = [this](const QByteArray &path) {
    for (const auto &request : Server.Requests())
      if (request.Path == path)
        return true;
    return false;
  };
  EXPECT_EQ(windows(), 0) << "the foreign frame opened an app file";

  struct Case {
    const char *Why;
    QString Address;
    int Windows;
    QString Title; // the opened page's, where it has one
  };
  const Case cases[] = {
      {"a local file outside the app", QUrl::fromLocalFile(outside.path() + "/outside.html").toString(), 0, ""},
      {"a data: address", "data:text/html,<p>data</p>", 0, ""},
      {"an empty window", "about:blank", 0, ""},
      {"the app's own file", "file:///second.html", 1, "second"},
      {"the web", Server.Url("/opened.html"), 1, ""},
  };
  const auto windowShows = [](const QString &title) {
    for (QWidget *widget : QApplication::topLevelWidgets())
      if (widget->inherits("QWebEngineView") && widget->property("title").toString() == title)
        return true;
    return false;
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Why);
    Form->ExecuteScript(QStringLiteral("window.open(%1);").arg(TStrUtils::StringToJsonString(c.Address)));
    EXPECT_EQ(test::WaitUntil([&] { return windows() > 0; }, c.Windows ? 30000 : 1000), c.Windows > 0);
    if (!c.Title.isEmpty()) {
      EXPECT_TRUE(test::WaitUntil([&] { return windowShows(c.Title); }, 30000)) << "the window shows another file";
    }
    for (QWidget *widget : QApplication::topLevelWidgets())
      if (widget->inherits("QWebEngineView"))
        widget->close();
    ASSERT_TRUE(test::WaitUntil([&] { return windows() == 0; }, 30000));
  }

  std::optional<bool> loaded;
  Form->SetOnNavigationCompleted([&](bool success) { loaded = success; });
  Form->Navigate(Server.Url("/foreign.html"));
  ASSERT_TRUE(test::WaitUntil([&] { return loaded.has_value(); }, 30000));
  EXPECT_FALSE(test::WaitUntil([&] { return windows() > 0; }, 1000)) << "a foreign page in the main frame opened one";
  EXPECT_FALSE(requested("/from-foreign.html"));
}

// In a compiled app, the app's own pages open web addresses in a window of this process, which shows the page
// (not the engine's error page) and without the page object; their own files go to a new process of the app,
// which the host starts.
TEST_F(AppPageWebTest, ACompiledAppsPageOpensTheWebInAWindowAndItsFilesThroughTheHost) {
  QStringList handedToHost;
  Form->Properties().OpenNewWindow = [&](const QString &address) { handedToHost << address; };
  Server.Answer(
      "/opened.html",
      {"text/html", "<title>opened</title><script>document.title = 'opened, vkr ' + typeof vkr;</script>", 200, {}});
  Archive.Add("myapp/second.html", "<title>second</title>");
  AddIndex("");
  std::optional<bool> loaded;
  Form->SetOnNavigationCompleted([&](bool ok) { loaded = ok; });
  Open("file:///index.html");
  ASSERT_TRUE(test::WaitUntil([&] { return loaded.has_value(); }, 30000));
  ASSERT_TRUE(*loaded);
  const auto windowTitle = [] {
    for (QWidget *widget : QApplication::topLevelWidgets())
      if (widget->inherits("QWebEngineView") && widget->isVisible())
        return widget->property("title").toString();
    return QString();
  };

  Form->ExecuteScript(
      QStringLiteral("window.open(%1);").arg(TStrUtils::StringToJsonString(Server.Url("/opened.html"))));
  EXPECT_TRUE(test::WaitUntil([&] { return windowTitle().startsWith("opened, "); }, 30000))
      << "the window shows \"" << windowTitle().toStdString() << "\"";
  EXPECT_EQ(windowTitle().toStdString(), "opened, vkr undefined");
  EXPECT_TRUE(handedToHost.isEmpty());
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (widget->inherits("QWebEngineView"))
      widget->close();

  Form->ExecuteScript("window.open('second.html');");
  ASSERT_TRUE(test::WaitUntil([&] { return !handedToHost.isEmpty(); }, 30000));
  EXPECT_EQ(handedToHost, QStringList{"file:///second.html"});
  EXPECT_TRUE(windowTitle().isEmpty()) << "the app's own file opened in this process";
}

// What a page may ask for: the app's own documents get everything, the app's clipboard included; a page from
// elsewhere shown in the app's window gets what a browser gives a page nobody answered for.
TEST_F(AppPageWebTest, OnlyTheAppsOwnDocumentsGetPermissionsAndTheClipboard) {
  QGuiApplication::clipboard()->setText("from the desktop");
  Server.Answer("/probe.html", {"text/html",
                                QByteArray("<!doctype html><body><script>") + test::PermissionProbe +
                                    "probe().then(function (r) { fetch('/report?' + "
                                    "encodeURIComponent(JSON.stringify(r))); });</script></body>",
                                200,
                                {}});
  Archive.Add("myapp/probe.html", QByteArray("<!doctype html><body><script>") + test::PermissionProbe +
                                      "probe().then(function (r) { window.chrome.webview.postMessage({results: r}); "
                                      "});</script></body>");
  // The clipboard is the whole window's: open to the app's page, closed again once the window leaves it.
  const auto expectForeignRefused = [this](qsizetype reports, const std::string &clipboard) {
    ASSERT_TRUE(test::WaitUntil([&] { return ServerReports().size() == reports; }, 30000)) << "the page never reported";
    const QJsonObject foreign = ServerReports().last();
    EXPECT_EQ(foreign.value("notifications").toString().toStdString(), "denied");
    EXPECT_EQ(foreign.value("clipboardRead").toString().toStdString(), "NotAllowedError");
    EXPECT_EQ(foreign.value("paste").toString().toStdString(), "refused");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), clipboard) << "a foreign page replaced the clipboard";
  };
  Open(Server.Url("/probe.html"));
  expectForeignRefused(1, "from the desktop");

  Form->Navigate("file:///probe.html");
  ASSERT_TRUE(test::WaitUntil([this] { return !Results.isEmpty(); }, 30000)) << "the app's page never reported";
  EXPECT_EQ(Results.value("notifications").toString().toStdString(), "granted");
  EXPECT_EQ(Results.value("clipboardRead").toString().toStdString(), "from the desktop");
  EXPECT_EQ(Results.value("paste").toString().toStdString(), "from the desktop");
  EXPECT_EQ(Results.value("copy").toString().toStdString(), "true");
  EXPECT_TRUE(test::WaitUntil([] { return QGuiApplication::clipboard()->text() == "replaced by file:"; }, 30000));

  Form->Navigate(Server.Url("/probe.html"));
  expectForeignRefused(2, "replaced by file:");
}

// The clipboard is a setting of the whole window: a page from elsewhere in a frame of the app's page (from the web, or
// a "data:" frame) would share it. Once the app's page shows such a frame the clipboard stays closed to that page (a
// move within it included), and opens again for the next of the app's pages. The frame reads nothing, on its own or
// on the user's click.
TEST_F(AppPageWebTest, AFrameFromElsewhereReachesNoClipboard) {
  const QByteArray report = "function (r) { fetch('" + Server.Url("/report?").toUtf8() +
                            "' + encodeURIComponent(JSON.stringify(r)), {mode: 'no-cors'}); }";
  const QByteArray frame = QByteArray("<!doctype html><body style=\"margin: 0; height: 100vh\"><script>") +
                           test::PermissionProbe + "probe().then(" + report +
                           "); document.addEventListener('click', function () { probe().then(" + report +
                           "); });</script></body>";
  Server.Answer("/probe.html", {"text/html", frame, 200, {}});
  const QByteArray probe = QByteArray("<script>") + test::PermissionProbe + "</script>";
  Archive.Add("myapp/plain.html", "<!doctype html><body>" + probe + "</body>");
  const auto probeTheAppsPage = [this] {
    Results = QJsonObject();
    Form->ExecuteScript("location.hash = '#moved'; probe().then(function (r) { "
                        "window.chrome.webview.postMessage({results: r}); });");
    EXPECT_TRUE(test::WaitUntil([this] { return !Results.isEmpty(); }, 30000)) << "the app's page never reported";
    return Results.value("paste").toString().toStdString();
  };
  const struct {
    const char *Name;
    QString Source;
  } rows[] = {
      {"web page", Server.Url("/probe.html")},
      {"data: frame", "data:text/html," + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(frame)))},
  };
  bool loaded = false;
  Form->SetOnNavigationCompleted([&](bool) { loaded = true; });
  // A frame that heard a second click may copy until its page goes: the desktop's text is put back only after that.
  const auto showPlainPage = [&] {
    loaded = false;
    Form->Navigate("file:///plain.html");
    return test::WaitUntil([&] { return loaded && Form->Address().endsWith("/plain.html"); }, 30000);
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.Name);
    QGuiApplication::clipboard()->setText("from the desktop");
    Archive.Add("myapp/framed.html", "<!doctype html><body style=\"margin: 0\">" + probe +
                                         QStringLiteral("<iframe style=\"border: 0; width: 400px; height: 300px\" "
                                                        "src=\"%1\"></iframe></body>")
                                             .arg(HtmlAttribute(row.Source))
                                             .toUtf8());
    const qsizetype reports = ServerReports().size();
    Form->Navigate("file:///framed.html");
    Form->InitializeBrowser();
    ASSERT_TRUE(test::WaitUntil([&] { return ServerReports().size() == reports + 1; }, 30000))
        << "the frame never reported";
    const QJsonObject framed = ServerReports().last();
    EXPECT_NE(framed.value("clipboardRead").toString().toStdString(), "from the desktop");
    EXPECT_EQ(framed.value("paste").toString().toStdString(), "refused");
    EXPECT_EQ(framed.value("copy").toString().toStdString(), "false");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "from the desktop");
    EXPECT_EQ(probeTheAppsPage(), "refused") << "the page showing the frame kept the clipboard";
    for (int click = 0; click < 100 && ServerReports().size() == reports + 1; ++click) {
      ClickAt(QPoint(100, 100));
      test::WaitUntil([&] { return ServerReports().size() > reports + 1; }, 300);
    }
    ASSERT_EQ(ServerReports().size(), reports + 2) << "the frame never heard the click";
    const QJsonObject clicked = ServerReports().last();
    EXPECT_NE(clicked.value("clipboardRead").toString().toStdString(), "from the desktop");
    EXPECT_EQ(clicked.value("paste").toString().toStdString(), "refused");
    ASSERT_TRUE(showPlainPage());
  }
  QGuiApplication::clipboard()->setText("from the desktop");
  EXPECT_EQ(probeTheAppsPage(), "from the desktop");
}

// An answer without end is not gathered whole by the host: past the stated limit the request ends as a network
// error, and the host hangs up.
TEST_F(AppPageWebTest, AnAnswerWithoutEndFailsPastTheLimit) {
  Server.Answer("/endless", {"application/octet-stream", QByteArray(64 << 10, 'x'), 200, {}, 0, true});
  Archive.Add("myapp/index.html", QStringLiteral(R"HTML(<!doctype html><body><script>
fetch('%1').then(function (r) { return r.arrayBuffer(); }).then(function (b) { return 'read ' + b.byteLength; },
                                                                 function (e) { return e.name; })
  .then(function (outcome) { window.chrome.webview.postMessage({results: {outcome: outcome}}); });
</script></body>)HTML")
                                      .arg(Server.Url("/endless"))
                                      .toUtf8());
  Open("file:///index.html");
  ASSERT_TRUE(test::WaitUntil([this] { return !Results.isEmpty(); }, 60000)) << "the page never reported";
  EXPECT_EQ(Results.value("outcome").toString().toStdString(), "TypeError");
}

// A page's message over the stated size fails on the page, at once, and reaches no host; the page holds no road to
// the host's transport around the check, and its calls go on working.
TEST_F(AppPageWebTest, AMessageOverTheLimitFailsOnThePageAndReachesNoHost) {
  Archive.Add("myapp/index.html", R"HTML(<!doctype html><body><script>
async function run() {
  const r = {transport: typeof window.qt.webChannelTransport.send};
  const settle = function (p) { return p.then(function () { return 'answered'; }, function (e) { return e.name; }); };
  const big = 'x'.repeat(32 * 1024 * 1024);
  r.call = await settle(vkr.call(10001, {big: big}));
  r.request = await settle(fetch('http://127.0.0.1:1/', {method: 'POST', body: big}));
  r.after = await settle(vkr.hello());
  window.chrome.webview.postMessage({results: r});
}
run();
</script></body>)HTML");
  Open("file:///index.html");
  ASSERT_TRUE(test::WaitUntil([this] { return !Results.isEmpty(); }, 60000)) << "the page never reported";
  EXPECT_EQ(Results,
            (QJsonObject{
                {"transport", "undefined"}, {"call", "RangeError"}, {"request", "RangeError"}, {"after", "answered"}}));
  for (const QString &message : Messages)
    EXPECT_LT(message.size(), 1 << 20);
}

} // namespace
