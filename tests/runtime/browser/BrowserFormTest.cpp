// The browser host in the real engine (offscreen), driven through the module boundary as programs do.
// The pages report what they saw over the bridge itself, in a message that carries "results".
#include "BrowserTestEnvironment.h"
#include "runtime/host/AppArchiveFiles.h"
#include "runtime/bridge/BrowserExternalModule.h"
#include "shared/archive/AppArchiveReader.h"
#include "shared/archive/AppArchiveWriter.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QWidget>
#include <QWebEnginePage>
#include <QWebEngineScriptCollection>
#include <QWheelEvent>
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

using namespace vantorel;

namespace {

// A 1x1 PNG.
const QByteArray LogoPng = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");

// The fromFrame listeners are installed in the head, before either iframe exists, so their posted
// messages cannot arrive unheard. The data: frame has an origin of its own: it reports whether vkr
// is defined there and tries a call that the host must never see. The two fetches name the same
// member, once percent-encoded and relative and once raw from the root. settle turns a rejection
// into a 'failed: ' string, so a single broken feature still lets the report go out.
const char *IndexHtml = R"HTML(<!doctype html>
<html><head><meta charset="utf-8">
<link rel="stylesheet" href="css/site.css">
<script>
function fromFrame(key) {
  return new Promise(function (resolve) {
    window.addEventListener('message', function (e) { if (e.data && key in e.data) resolve(e.data[key]); });
  });
}
const frameResult = fromFrame('frameResult'), foreignCalled = fromFrame('foreignCalled');
</script>
<script type="module" src="js/main.mjs"></script>
</head><body>
<img id="logo" src="/img/logo.png">
<iframe src="sub/frame%20page.html#f"></iframe>
<iframe src="data:text/html,<script>var kind = typeof vkr; try { vkr.call(10001, {from: 'foreign'}); } catch (e) {} parent.postMessage({foreignCalled: kind}, '*');</script>"></iframe>
<script>
const logoLoaded = new Promise(function (resolve) {
  const img = document.getElementById('logo');
  if (img.complete) resolve(img.naturalWidth);
  img.onload = function () { resolve(img.naturalWidth); };
  img.onerror = function () { resolve('error'); };
});
async function settle(promise) {
  try { return await promise; } catch (e) { return 'failed: ' + e; }
}
async function run() {
  const r = {};
  r.href = location.href;
  r.early = await settle(window.early);
  r.fetchRelative = await settle(fetch('data/donn%C3%A9es.json').then(function (x) { return x.json(); }));
  r.fetchRoot = await settle(fetch('/data/données.json').then(function (x) { return x.text(); }));
  r.xhr = await new Promise(function (resolve) {
    const x = new XMLHttpRequest();
    x.open('GET', 'data/plain.txt');
    x.onload = function () { resolve(x.status + ':' + x.responseText); };
    x.onerror = function () { resolve('error'); };
    x.send();
  });
  r.staticModule = window.staticModule;
  r.dynamicModule = await settle(import('./js/Dyn.MJS').then(function (m) { return m.default; }));
  r.css = getComputedStyle(document.body).color;
  r.logoWidth = await logoLoaded;
  localStorage.setItem('key', 'stored');
  r.storage = localStorage.getItem('key');
  r.worker = await settle(new Promise(function (resolve, reject) {
    const w = new Worker('js/worker.js');
    w.onmessage = function (e) { resolve(e.data); };
    w.onerror = function (e) { reject(e.message); };
    w.postMessage('ping');
  }));
  r.concurrent = await Promise.all([vkr.hello(), vkr.isRuntime()]);
  r.frame = await frameResult;
  r.foreignCalled = await foreignCalled;
  r.final = await vkr.call(10001, {from: 'final'});
  window.chrome.webview.postMessage({results: r});
}
window.addEventListener('load', function () {
  run().catch(function (e) { window.chrome.webview.postMessage({results: {error: String(e)}}); });
});
</script></body></html>)HTML";

// Calls the bridge from inside the frame and passes the answer to the parent, where frameResult
// resolves with it.
const char *FramePage = R"HTML(<!doctype html><html><body><script>
vkr.call(10001, {from: 'frame'}).then(function (v) { parent.postMessage({frameResult: v}, '*'); });
</script></body></html>)HTML";

// Takes the road of pages too large to be handed over as content.
// A page that reports where it was opened, with a comment of filler in it.
QByteArray BigPage(const QByteArray &filler) {
  // The filler sits inside an HTML comment, so it changes only the page's size; the report carries
  // the location's parts so the caller can see which scheme served the page and whether the query
  // and fragment survived.
  return "<!doctype html><html><head><meta charset=\"utf-8\"></head><body><!-- " + filler + R"HTML( --><script>
Promise.all([
  fetch('data/plain.txt').then(function (x) { return x.text(); }).catch(function (e) { return 'failed: ' + e; }),
  vkr.hello()
]).then(function (v) {
  window.chrome.webview.postMessage({results: {protocol: location.protocol, search: location.search, hash: location.hash,
                                               fetch: v[0], hello: v[1]}});
});
</script></body></html>)HTML";
}

// The archive, but with one member that is listed and cannot be read (a damaged directory entry, say).
class TArchiveWithUnreadableMember : public IAppFiles {
public:
  explicit TArchiveWithUnreadableMember(const TAppArchiveReader &reader) : FArchive(reader) {}

  // Empty by default, so no member is treated as unreadable; the comparison is made against the
  // full member name, including the myapp/ prefix.
  QString UnreadableMember;

  // The name is checked before the real archive is consulted, so even an intact member of that
  // name fails with "damaged".
  tl::expected<QByteArray, QString> ReadMember(const QString &name) const override {
    if (IsUnreadable(name))
      return tl::make_unexpected(QStringLiteral("damaged"));
    return FArchive.ReadMember(name);
  }
  // The unreadable member still counts as present, so the host sees a file that is listed but
  // cannot be read, which is different from a missing one.
  bool HasMember(const QString &name) const override { return IsUnreadable(name) || FArchive.HasMember(name); }
  // Returns no device for the unreadable member; every other name goes to the real archive.
  std::unique_ptr<QIODevice> OpenMember(const QString &name) const override {
    return IsUnreadable(name) ? nullptr : FArchive.OpenMember(name);
  }

private:
  bool IsUnreadable(const QString &name) const { return name.compare(UnreadableMember, Qt::CaseInsensitive) == 0; }

  TAppArchiveFiles FArchive;
};

class BrowserFormTest : public ::testing::Test {
protected:
  // Builds a password-protected archive holding the whole app, closes it, reads it back from disk,
  // and wraps it so that one member can be made unreadable. Only after that is the form created
  // over it.
  void SetUp() override {
    ASSERT_TRUE(test::BrowserModuleError().isEmpty()) << test::BrowserModuleError().toStdString();
    ArchivePath = Dir.path() + "/app.zip";
    // Create returns an expected value, so the assertion checks that a writer was actually made
    // before any member is added.
    Writer = TAppArchiveWriter::Create(ArchivePath, "password");
    ASSERT_TRUE(Writer);
    Add("myapp/index.html", IndexHtml);
    Add("myapp/css/site.css", "body { color: rgb(1, 2, 3); }");
    Add("myapp/js/main.mjs", "import dep from './dep.mjs';\nwindow.staticModule = dep;\n");
    Add("myapp/js/dep.mjs", "export default 'static';\n");
    Add("myapp/js/Dyn.MJS", "export default 'dynamic';\n");
    Add("myapp/js/worker.js", "onmessage = function (e) { postMessage('pong ' + e.data); };\n");
    Add("myapp/data/données.json", R"({"value": "é"})");
    Add("myapp/data/plain.txt", "plain");
    Add("myapp/img/logo.png", LogoPng);
    Add("myapp/sub/frame page.html", FramePage);
    // 2200 KiB of filler goes past the size that, per the large-page test, makes the window switch
    // to the vkrapp: scheme; fits.html at 2000 KiB stays under it.
    Add("myapp/big.html", BigPage(QByteArray(2200 * 1024, 'x')));
    // Short enough, but not once its blanks are escaped as content must be.
    Add("myapp/escaped.html", BigPage(QByteArray(1000 * 1024, ' ')));
    // Just fits as content: the longest page the window takes from the app's own bytes.
    Add("myapp/fits.html", BigPage(QByteArray(2000 * 1024, 'x')));
    // A page of a few bytes, which is always handed over as content and reports from file:.
    Add("myapp/small.html", BigPage("small"));
    // The visit count lives in sessionStorage: the first visit leaves for b page.html, which
    // records its own address and goes back, so the second visit is the one that reports, with
    // visits 2.
    Add("myapp/nav/a.html", R"HTML(<!doctype html><html><body><script>
const visits = Number(sessionStorage.getItem('visits') || 0) + 1;
sessionStorage.setItem('visits', visits);
if (visits === 1)
  location.href = 'b%20page.html';
else
  window.chrome.webview.postMessage({results: {visits: visits, href: location.href, b: sessionStorage.getItem('b')}});
</script></body></html>)HTML");
    Add("myapp/nav/b page.html", R"HTML(<!doctype html><html><body><script>
sessionStorage.setItem('b', location.href);
history.back();
</script></body></html>)HTML");

    // The archive must be closed and complete before the reader can open its bytes.
    ASSERT_TRUE((*Writer)->Close());
    ASSERT_TRUE(Reader.Open(test::ReadAll(ArchivePath), "password"));
    Archive = std::make_unique<TArchiveWithUnreadableMember>(Reader);

    Host = std::make_unique<QWidget>();
    Form = test::CreateAppForm(Host.get(), Archive.get());
    ASSERT_NE(Form, nullptr);
    TBrowserFormProperties &properties = Form->Properties();
    // The app's own script runs first in every document, before the web channel can be ready.
    properties.WebviewJavascript = "window.early = window.vkr && vkr.hello();";
    // Parented to the host, so deleting the host deletes it; the QPointer field then reads as
    // null.
    Bridge = new TBrowserExternalModule(Host.get());
    Bridge->ExeZip = Archive.get();
    Bridge->SetBrowserForm(Form);
    // Every message from any page goes through Received, which sorts reports from bridge calls.
    Form->SetOnWebMessageReceived([this](const QString &json) { Received(json); });
    Host->resize(800, 600);
    Host->show();
  }

  // Deletes the host, and with it the form and the bridge, at the end of each test while the
  // archive and reader still exist.
  void TearDown() override { Host.reset(); }

  // Results go to the test; every other message to the bridge, unless the test holds it back.
  void Received(const QString &json) {
    // A message that is not a JSON object parses to an empty object, and is then forwarded to the
    // bridge like any other call.
    const QJsonObject message = QJsonDocument::fromJson(json.toUtf8()).object();
    if (message.contains("results")) {
      Results = message.value("results").toObject();
      return;
    }
    // Records every call sent to the host; the tests below search this list for the foreign
    // frame's call and for the UUIDs.
    Messages << json;
    // Holds back only the first message with id 10001, the id the hello calls carry in the UUID
    // test, and only once per request.
    if (HoldNextHello && message.value("id").toInt() == 10001) {
      HoldNextHello = false;
      Held = json;
      return;
    }
    Bridge->BrowserWebMessageReceived(json);
    if (!Held.isEmpty()) // answer the held call after the one that came after it
      Bridge->BrowserWebMessageReceived(std::exchange(Held, QString()));
  }

  // Clears the previous report first, so the wait ends only when the newly opened page reports, or
  // after 30 seconds.
  bool Open(const QString &address) {
    Results = {};
    Form->Properties().StartPageURL = address;
    Form->InitializeBrowser();
    return test::WaitUntil([this] { return !Results.isEmpty(); }, 30000);
  }

  // Member names carry the myapp/ prefix, which the page addresses leave out.
  void Add(const QString &name, const QByteArray &bytes) { ASSERT_TRUE((*Writer)->AddBytes(bytes, name)); }

  QTemporaryDir Dir;
  QString ArchivePath;
  tl::expected<std::unique_ptr<TAppArchiveWriter>, QString> Writer;
  TAppArchiveReader Reader;
  // Declared after Reader, so it is destroyed before the reader it was built from.
  std::unique_ptr<TArchiveWithUnreadableMember> Archive;
  std::unique_ptr<QWidget> Host;
  IBrowserForm *Form = nullptr;
  QPointer<TBrowserExternalModule> Bridge;
  QJsonObject Results;
  QStringList Messages;
  // Set by a test just before the calls whose replies should come back out of order.
  bool HoldNextHello = false;
  QString Held;
};

TEST_F(BrowserFormTest, ServesTheAppFromTheArchiveAndAnswersTheBridge) {
  ASSERT_TRUE(Open("file:///index.html")) << "the page never reported";
  const QJsonObject &r = Results;
  ASSERT_FALSE(r.contains("error")) << r.value("error").toString().toStdString();
  EXPECT_EQ(r.value("href").toString(), "file:///index.html");
  EXPECT_EQ(r.value("early").toString(), "2026.8") << "a call made before the channel was ready";
  EXPECT_EQ(r.value("fetchRelative").toObject().value("value").toString(), "é");
  EXPECT_EQ(r.value("fetchRoot").toString(), R"({"value": "é"})");
  EXPECT_EQ(r.value("xhr").toString(), "200:plain");
  EXPECT_EQ(r.value("staticModule").toString(), "static");
  EXPECT_EQ(r.value("dynamicModule").toString(), "dynamic");
  EXPECT_EQ(r.value("css").toString(), "rgb(1, 2, 3)");
  EXPECT_EQ(r.value("logoWidth").toInt(), 1);
  EXPECT_EQ(r.value("storage").toString(), "stored");
  EXPECT_EQ(r.value("worker").toString(), "pong ping");
  EXPECT_EQ(r.value("concurrent").toArray(), (QJsonArray{"2026.8", true}));
  EXPECT_EQ(r.value("frame").toString(), "2026.8") << "a frame of the app's own files has the bridge";
  EXPECT_EQ(r.value("final").toString(), "2026.8");
  EXPECT_EQ(r.value("foreignCalled").toString(), "undefined") << "a frame of another origin got the page object";
  // The foreign frame's call carries the text "foreign", so any recorded message containing it
  // would mean the call reached the host.
  EXPECT_FALSE(Messages.filter("foreign").size()) << "a frame of another origin reached the host";
}

TEST_F(BrowserFormTest, RepliesThatComeBackOutOfOrderSettleTheirOwnCalls) {
  ASSERT_TRUE(Open("file:///index.html"));
  Results = {};
  // The hello call is held until isRuntime's message has been answered, so isRuntime's reply comes
  // back first; each promise must still settle with its own value.
  HoldNextHello = true;
  Form->ExecuteScript(R"(Promise.all([vkr.hello(), vkr.isRuntime()]).then(function (v) {
    window.chrome.webview.postMessage({results: {values: v}});
  });)");
  ASSERT_TRUE(test::WaitUntil([this] { return !Results.isEmpty(); }, 30000));
  EXPECT_EQ(Results.value("values").toArray(), (QJsonArray{"2026.8", true}));
}

// The engine gives a document the web channel's transport as it is created, or, in a frame made for that very
// navigation, a moment later, after the document's first scripts ran; and it drops a message sent before it counts
// that frame as the window's. Each is played here by a script that runs before the form's own, doing what the engine
// would: the app's pages are answered all the same, and a document of elsewhere never holds the transport.
TEST_F(BrowserFormTest, APageIsAnsweredWhenTheEngineGivesItsTransportLateOrDropsItsFirstMessage) {
  ASSERT_TRUE(Open("file:///index.html"));
  // The engine's page object is looked up through the widget tree, so its script collection can be
  // edited directly.
  auto *page = Form->AsWidget()->findChild<QWebEnginePage *>();
  ASSERT_NE(page, nullptr);
  QWebEngineScriptCollection &scripts = page->scripts();
  // The form's own scripts are saved so they can be put back after the played script, which has to
  // run before them.
  const QList<QWebEngineScript> formScripts = scripts.toList();
  const struct {
    const char *Name;
    const char *Script;
  } engines[] = {
      {"first message dropped", R"JS(
if (window.top === window && typeof qt === 'object' && qt.webChannelTransport) {
  const transport = qt.webChannelTransport;
  let dropped = false;
  window.qt = {webChannelTransport: {send: function (text) {
    if (!dropped) { dropped = true; return; }
    transport.send(text);
  }}};
})JS"},
      {"late transport", R"JS(
if (window.top === window && typeof qt === 'object' && qt.webChannelTransport) {
  const transport = qt.webChannelTransport;
  delete window.qt;
  setTimeout(function () { (typeof qt === 'object' ? qt : (window.qt = {})).webChannelTransport = transport; }, 200);
})JS"},
  };
  for (const auto &engine : engines) {
    SCOPED_TRACE(engine.Name);
    QWebEngineScript played;
    played.setInjectionPoint(QWebEngineScript::DocumentCreation);
    played.setWorldId(QWebEngineScript::MainWorld);
    played.setSourceCode(engine.Script);
    // Each engine behaviour replaces the previous one rather than being stacked on top of it.
    scripts.clear();
    scripts.insert(played);
    scripts.insert(formScripts);
    // The small page is shown as file: and the big page as vkrapp:, so both ways of serving a page
    // are tried under each engine behaviour.
    for (const auto &[address, protocol] :
         {std::pair{"file:///small.html", "file:"}, {"file:///big.html", "vkrapp:"}}) {
      SCOPED_TRACE(address);
      Results = {};
      Form->Navigate(address);
      ASSERT_TRUE(test::WaitUntil([this] { return !Results.isEmpty(); }, 30000)) << "the page never reported";
      EXPECT_EQ(Results.value("protocol").toString().toStdString(), protocol);
      EXPECT_EQ(Results.value("hello").toString(), "2026.8");
    }
  }
  // The late transport is still played.
  Form->Navigate("data:text/html,<script>setTimeout(function () { document.title = 'transport: ' + "
                 "typeof (qt.webChannelTransport %26%26 qt.webChannelTransport.send); }, 600);</script>");
  EXPECT_TRUE(test::WaitUntil([this] { return Form->DocumentTitle().startsWith("transport"); }, 30000));
  EXPECT_EQ(Form->DocumentTitle().toStdString(), "transport: undefined");
}

// The host's channel outlives documents and carries other messages: the page takes only answers it waits for, and
// only the host's own messages.
TEST_F(BrowserFormTest, ThePageTakesOnlyTheChannelMessagesMeantForIt) {
  ASSERT_TRUE(Open("file:///index.html"));
  Results = {};
  // The page's delivery function is wrapped so that raw channel replies can be seen, and the id of
  // the last reply is reused. Each injected message carries a uuid beginning "stray:", which the
  // listener would record if the page passed it on: a second reply to an answered call, a reply no
  // call waits for, another signal, another object's signal, and a message of another type. The
  // final hello shows the channel still answers after all of them.
  Form->ExecuteScript(R"((async function () {
    const transport = qt.webChannelTransport, answers = [], heard = [], deliver = transport.onmessage;
    transport.onmessage = function (e) { answers.push(JSON.parse(e.data)); return deliver.call(transport, e); };
    window.chrome.webview.addEventListener('message', function (e) {
      if (e.data.uuid.startsWith('stray:'))
        heard.push(e.data.uuid);
    });
    const arrive = function (message) { transport.onmessage({data: JSON.stringify(message)}); };
    await vkr.hello();
    const call = answers.filter(function (m) { return m.type === 10; }).pop().id;
    const stray = function (name) { return JSON.stringify({uuid: 'stray: ' + name, success: true, result: 1}); };
    arrive({type: 10, id: call, data: stray('answered twice')});
    arrive({type: 10, id: call + 1000, data: stray('nobody waits')});
    arrive({type: 1, object: 'vkrBridge', signal: -1, args: [stray('another signal')]});
    arrive({type: 1, object: 'elsewhere', signal: 0, args: [stray('another object')]});
    arrive({type: 2, data: []});
    const hello = await vkr.hello();
    window.chrome.webview.postMessage({results: {heard: heard, hello: hello}});
  })();)");
  ASSERT_TRUE(test::WaitUntil([this] { return !Results.isEmpty(); }, 30000));
  const QStringList heard = Results.value("heard").toVariant().toStringList();
  EXPECT_TRUE(heard.isEmpty()) << "meant for nobody here, reached the page: " << heard.join(", ").toStdString();
  EXPECT_EQ(Results.value("hello").toString(), "2026.8") << "the channel stopped answering";
}

TEST_F(BrowserFormTest, EveryCallCarriesAFreshRandomUuid) {
  ASSERT_TRUE(Open("file:///index.html"));
  Results = {};
  Messages.clear();
  // The calls run one after another, so each one's message is recorded before the next call is
  // made.
  Form->ExecuteScript(R"((async function () {
    for (let i = 0; i < 300; ++i) await vkr.hello();
    window.chrome.webview.postMessage({results: {done: true}});
  })();)");
  ASSERT_TRUE(test::WaitUntil([this] { return !Results.isEmpty(); }, 30000));
  const QRegularExpression version4("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
  QSet<QString> seen;
  QList<QSet<QChar>> digitsAt(36); // the values each place of the UUID took over the calls
  for (const QString &json : Messages) {
    const QJsonObject message = QJsonDocument::fromJson(json.toUtf8()).object();
    // Only the hello calls, which carry id 10001, are checked; any other message is skipped.
    if (message.value("id").toInt() != 10001)
      continue;
    const QString uuid = message.value("uuid").toString();
    EXPECT_TRUE(version4.match(uuid).hasMatch()) << uuid.toStdString();
    seen.insert(uuid);
    // The bound keeps a UUID that is too long from indexing past the 36 recorded places; a bad one
    // has already failed the match above.
    for (qsizetype at = 0; at < std::min<qsizetype>(uuid.size(), 36); ++at)
      digitsAt[at].insert(uuid[at]);
  }
  EXPECT_EQ(seen.size(), 300);
  // Over 300 calls every random digit shows all its values, so no bit of the randomness is lost or stuck (one
  // missing by chance: about once in 500,000 runs).
  for (qsizetype at = 0; at < 36; ++at) {
    // Places 8, 13, 18 and 23 are dashes and place 14 is the version digit 4, so each of them
    // takes exactly one value.
    const bool fixed = at == 8 || at == 13 || at == 14 || at == 18 || at == 23; // the dashes and the version
    const qsizetype values = fixed ? 1 : at == 19 ? 4 : 16;                     // the variant: 8, 9, a or b
    EXPECT_EQ(digitsAt[at].size(), values) << "place " << at;
  }
}

TEST_F(BrowserFormTest, PageObjectWrapsEveryOperationWithItsId) {
  ASSERT_TRUE(Open("file:///index.html"));
  Results = {};
  // vkr.call is swapped for a recorder that resolves at once, so every wrapper can be invoked with
  // an empty argument without reaching the host. Functions at the top level and functions inside
  // each group are each called once, and the id they passed is popped. call and events are skipped
  // because they are no operation wrappers.
  Form->ExecuteScript(R"((function () {
    const calls = [], original = vkr.call;
    vkr.call = function (id, args) { calls.push(id); return Promise.resolve(); };
    const found = {}, members = Object.keys(vkr);
    for (const group of members) {
      if (group === 'call' || group === 'events') continue;
      const value = vkr[group];
      if (typeof value === 'function') { value({}); found['vkr.' + group] = calls.pop(); continue; }
      for (const name of Object.keys(value)) { value[name]({}); found['vkr.' + group + '.' + name] = calls.pop(); }
    }
    vkr.call = original;
    window.chrome.webview.postMessage({results: {found: found, members: members}});
  })();)");
  ASSERT_TRUE(test::WaitUntil([this] { return !Results.isEmpty(); }, 30000));
  const QJsonObject found = Results.value("found").toObject();
  // Counting the found entries also catches a wrapper that has no entry in the operations table.
  EXPECT_EQ(found.size(), int(TBrowserExternalModule::Operations().size()));
  for (const auto &operation : TBrowserExternalModule::Operations())
    EXPECT_EQ(found.value(operation.Call).toInt(), operation.Id) << operation.Call;
  // The order of the page object's members is part of what is checked, not only which members
  // exist.
  EXPECT_EQ(Results.value("members").toArray(),
            (QJsonArray{"call", "hello", "isRuntime", "dialogs", "files", "folders", "app", "window", "shell", "themes",
                        "base64", "system", "mainMenu", "registry", "trayMenu", "events"}));
}

TEST_F(BrowserFormTest, CloseQueryClosesTheAppThroughTheDefaultHandler) {
  ASSERT_TRUE(Open("file:///index.html"));
  int closes = 0;
  // Counts the close requests that arrive while the page takes no part; the wait succeeds only
  // once exactly one has come.
  Bridge->OnAppCloseRequest = [&](TBrowserExternalModule *) { ++closes; };
  Bridge->RaiseCloseQuery();
  EXPECT_TRUE(test::WaitUntil([&] { return closes == 1; }, 30000));
}

TEST_F(BrowserFormTest, OnlyAppDocumentsReportThePageObject) {
  ASSERT_TRUE(Open("file:///index.html"));
  const auto pageObject = [this] {
    std::optional<bool> answer;
    Form->QueryPageObject([&](bool present) { answer = present; });
    EXPECT_TRUE(test::WaitUntil([&] { return answer.has_value(); }, 30000));
    // If no answer comes, this returns true, so the check on the error page fails instead of
    // passing by default.
    return answer.value_or(true);
  };
  EXPECT_TRUE(pageObject());
  std::optional<bool> loaded;
  Form->SetOnNavigationCompleted([&](bool success) { loaded = success; });
  // No member of that name exists, so the navigation fails and the engine shows its own error
  // page.
  Form->Navigate("file:///missing.html");
  ASSERT_TRUE(test::WaitUntil([&] { return loaded.has_value(); }, 30000));
  EXPECT_FALSE(*loaded);
  EXPECT_FALSE(pageObject()) << "the engine's error page";
}

// Ctrl and the wheel zoom the page in this engine; an app zooms only when it allows it.
TEST_F(BrowserFormTest, WheelZoomsOnlyWhenTheAppAllowsIt) {
  ASSERT_TRUE(Open("file:///index.html"));
  // The last visible leaf widget taller than 4 px in the child order is taken as the view that
  // receives input.
  QWidget *view = nullptr; // the widget that takes the browser's input: the innermost one
  for (QWidget *child : Form->AsWidget()->findChildren<QWidget *>())
    if (child->findChildren<QWidget *>().isEmpty() && child->isVisible() && child->height() > 4)
      view = child;
  ASSERT_NE(view, nullptr);
  const auto zoomWithWheel = [&] {
    // An angle delta of 120 is one notch of the wheel, and it is sent with Ctrl held.
    QWheelEvent wheel(QPointF(10, 10), view->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view, &wheel);
  };
  zoomWithWheel();
  // Waiting a full second without any change in zoom shows that the wheel was ignored.
  EXPECT_FALSE(test::WaitUntil([&] { return Form->ZoomFactor() != 1.0; }, 1000));
  Form->Properties().AllowZoom = true;
  zoomWithWheel();
  EXPECT_TRUE(test::WaitUntil([&] { return Form->ZoomFactor() != 1.0; }, 30000));
}

TEST_F(BrowserFormTest, LinksAndHistoryStayOnTheAppsFileAddresses) {
  ASSERT_TRUE(Open("file:///nav/a.html")) << "the page never came back";
  EXPECT_EQ(Results.value("visits").toInt(), 2);
  EXPECT_EQ(Results.value("href").toString(), "file:///nav/a.html");
  // The space in b page.html stays percent-encoded in the address the page saw.
  EXPECT_EQ(Results.value("b").toString(), "file:///nav/b%20page.html");
}

TEST_F(BrowserFormTest, LargePagesTakeTheAppSchemeAndStillFetch) {
  ASSERT_TRUE(Open("file:///index.html"));
  const struct {
    const char *Page;
    const char *Protocol;
  } cases[] = {{"file:///big.html?q=1#part", "vkrapp:"},
               {"file:///escaped.html?q=1#part", "vkrapp:"},
               {"file:///fits.html?q=1#part", "file:"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Page);
    Results = {};
    Form->Navigate(c.Page);
    ASSERT_TRUE(test::WaitUntil([this] { return !Results.isEmpty(); }, 30000)) << "the page never reported";
    EXPECT_EQ(Results.value("protocol").toString(), c.Protocol);
    EXPECT_EQ(Results.value("search").toString(), "?q=1");
    EXPECT_EQ(Results.value("hash").toString(), "#part");
    EXPECT_EQ(Results.value("fetch").toString(), "plain");
    EXPECT_EQ(Results.value("hello").toString(), "2026.8");
  }
}

// A page of the app is shown once its bytes are decrypted, off the window's thread: whichever navigation
// begins last stays, whether the host or the page begins it, and a page read after another navigation
// began is shown all the same.
TEST_F(BrowserFormTest, TheLatestNavigationWinsOverAPageStillBeingRead) {
  struct TCase {
    const char *First, *Second;
    const char *ReportsFrom; // the protocol of the page that reports in the end; nullptr: none does
  };
  // Each case starts two navigations back to back. When the second one is about:blank, the app
  // page that was read first must never be shown. The unreachable http address stands in for a
  // navigation the engine begins itself.
  const TCase cases[] = {
      {"file:///small.html", "about:blank", nullptr},         {"file:///fits.html", "about:blank", nullptr},
      {"about:blank", "file:///small.html", "file:"},         {"about:blank", "file:///fits.html", "file:"},
      {"http://127.0.0.1:9/", "file:///small.html", "file:"}, {"file:///fits.html", "file:///big.html", "vkrapp:"},
  };
  ASSERT_TRUE(Open("file:///index.html"));
  // The predicate is never true, so this always waits the full second while events keep being
  // processed.
  const auto settle = [] { test::WaitUntil([] { return false; }, 1000); }; // a page's reading, many times over
  for (const TCase &c : cases) {
    SCOPED_TRACE(std::string(c.First) + " then " + c.Second);
    Results = {};
    Form->Navigate(c.First);
    Form->Navigate(c.Second);
    if (c.ReportsFrom) {
      EXPECT_TRUE(test::WaitUntil([this] { return !Results.isEmpty(); }, 30000)) << "the later page never reported";
    }
    settle();
    if (c.ReportsFrom) {
      EXPECT_EQ(Results.value("protocol").toString().toStdString(), c.ReportsFrom);
      // The window's address is compared only when the page that reports was shown as file:.
      if (QString(c.ReportsFrom) == "file:") {
        EXPECT_EQ(Form->Address().toStdString(), c.Second);
      }
    } else {
      EXPECT_EQ(Form->Address().toStdString(), c.Second);
      EXPECT_TRUE(Results.isEmpty()) << "the page read first was shown after all";
    }
  }
  // The page's own navigations, from a page shown from its bytes.
  Results = {};
  Form->Navigate("file:///index.html");
  ASSERT_TRUE(test::WaitUntil([this] { return !Results.isEmpty(); }, 30000));
  Results = {};
  // Both navigations come from the page; the second is queued by a zero timer, so it begins after
  // the first has started and must be the one that stays.
  Form->ExecuteScript("location.href = 'fits.html'; setTimeout(function () { location.href = 'small.html'; }, 0);");
  ASSERT_TRUE(test::WaitUntil([this] { return !Results.isEmpty(); }, 30000)) << "the later page never reported";
  settle();
  EXPECT_EQ(Form->Address().toStdString(), "file:///small.html");
  EXPECT_EQ(Results.value("protocol").toString().toStdString(), "file:");
}

// A request for a file the app does not have, or has but cannot read, ends, whatever asked for it: the page's
// promise settles. A file of that name beside the program is none of the app's.
TEST_F(BrowserFormTest, MissingAppFilesEndTheirRequests) {
  ASSERT_TRUE(Open("file:///index.html"));
  // Matching ignores case and includes the prefix, so this is the member the page requests as
  // unreadable.
  Archive->UnreadableMember = "myapp/unreadable.json";
  Form->Properties().AppDirPath = Dir.path() + "/";
  // A file of the same name beside the program, whose contents must never reach the page.
  test::WriteAll(Dir.path() + "/unreadable.json", "from the disk");
  for (const char *page : {"file:///index.html", "file:///big.html"}) {
    SCOPED_TRACE(page);
    Results = {};
    Form->Navigate(page);
    ASSERT_TRUE(test::WaitUntil([this] { return !Results.isEmpty(); }, 30000)) << "the page never reported";
    Results = {};
    // fetch is expected to reject and the XHR to fire onerror, so every request reports "failed"
    // instead of a status with a body.
    Form->ExecuteScript(R"((async function () {
      async function settle(promise) {
        try { return await promise; } catch (e) { return 'failed'; }
      }
      const r = {};
      for (const name of ['missing.json', 'unreadable.json']) {
        r['fetch ' + name] = await settle(fetch(name).then(function (x) { return x.text().then(function (t) { return x.status + ':' + t; }); }));
        r['xhr ' + name] = await new Promise(function (resolve) {
          const x = new XMLHttpRequest();
          x.open('GET', name);
          x.onload = function () { resolve(x.status + ':' + x.responseText); };
          x.onerror = function () { resolve('failed'); };
          x.send();
        });
      }
      window.chrome.webview.postMessage({results: r});
    })();)");
    // Only 10 seconds are allowed, so a request that never ends fails the test here.
    ASSERT_TRUE(test::WaitUntil([this] { return !Results.isEmpty(); }, 10000)) << "a request never ended";
    for (const char *request :
         {"fetch missing.json", "xhr missing.json", "fetch unreadable.json", "xhr unreadable.json"})
      EXPECT_EQ(Results.value(request).toString(), "failed") << request;
  }
}

} // namespace
