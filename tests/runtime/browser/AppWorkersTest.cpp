// Web workers of the app's pages in the real engine (offscreen): each kind of worker a page may start, from a small
// page ("file:" address), a large one (the app scheme's) and the preview's folder, reports what it saw; and workers
// of documents from outside the app, or of an untrusted preview, reach nothing they may not.
#include "BrowserTestEnvironment.h"
#include "runtime/host/BrowserFormInterface.h"
#include "runtime/host/FakeAppFiles.h"
#include "shared/core/StrUtils.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <map>
#include <memory>

using namespace vantorel;

namespace {

// Runs every row and reports {row: what the worker said}. A worker reports its address as scheme and path: the
// app scheme's host differs from form to form.
const char *Rows = R"JS(<script>
function settle(promise) {
  return Promise.race([promise.catch(function (e) { return 'failed: ' + (e && e.message || e); }),
                       new Promise(function (resolve) { setTimeout(function () { resolve('no answer'); }, 20000); })]);
}
function answer(worker, message, transfer) {
  return settle(new Promise(function (resolve, reject) {
    var port = worker.port || worker;
    port.onmessage = function (e) { resolve(e.data); };
    worker.onerror = function (e) { reject(e.message ? e.message + ' at line ' + e.lineno : 'error event'); };
    port.postMessage(message === undefined ? 'go' : message, transfer || []);
  }));
}
const rows = {
  classic: function () { return answer(new Worker('lib/classic.js')); },
  module: function () { return answer(new Worker('lib/module.mjs', {type: 'module'})); },
  bundled: async function () {
    return answer((await import('./sub/start.mjs')).startWorker());
  },
  nested: function () { return answer(new Worker('lib/outer.js')); },
  shared: async function () {
    await answer(new SharedWorker('lib/shared.js'));
    return answer(new SharedWorker('lib/shared.js'));
  },
  large: function () { return answer(new Worker('lib/large.js')); },
  transfer: async function () {
    const buffer = new ArrayBuffer(64);
    const said = await answer(new Worker('lib/echo.js'), buffer, [buffer]);
    return {said: said, left: buffer.byteLength};
  },
  thrown: function () { return answer(new Worker('lib/throws.js')); },
  strict: function () { return answer(new Worker('lib/strict.js')); },
  missing: function () { return answer(new Worker('lib/none.js')); },
  isWorker: function () { return new Worker('lib/echo.js') instanceof Worker; }
};
let appScriptInTheWorkerHost = false;
window.addEventListener('message', function (e) {
  if (e.data === 'app script in the worker host')
    appScriptInTheWorkerHost = true;
});
(async function () {
  const results = {};
  for (const name of Object.keys(rows))
    results[name] = await settle(Promise.resolve().then(rows[name]));
  results.appScriptInTheWorkerHost = appScriptInTheWorkerHost;
  window.chrome.webview.postMessage({results: results});
})();
</script>)JS";

// Answers any message with its own address, whether the page's vkr and chrome globals reached it,
// three importScripts by relative, root-relative and "file:" address, and data.txt read by fetch
// and by synchronous XMLHttpRequest. Expected() wants the address under the app scheme even when
// the page was opened by its "file:" address, and all three imports to succeed.
const char *ClassicJs = R"JS(
function where(url) { return url.protocol + url.pathname; }
onmessage = async function () {
  const r = {location: where(self.location), vkr: typeof vkr, bridge: typeof chrome};
  try { importScripts('dep.js', '/lib/root.js', 'file:///lib/file.js'); r.imported = [self.dep, self.root, self.file]; }
  catch (e) { r.imported = 'failed: ' + e.message; }
  try { r.fetch = await (await fetch('data.txt')).text(); } catch (e) { r.fetch = 'failed'; }
  const x = new XMLHttpRequest();
  x.open('GET', 'data.txt', false);
  x.send();
  r.xhr = x.responseText;
  postMessage(r);
};
)JS";

// The static import of dep.mjs is resolved before any message arrives, while dynamic.mjs is
// imported only when asked; import.meta.url and self.location must both name the module's own
// file, and the relative fetch resolves against lib/.
const char *ModuleJs = R"JS(
import dep from './dep.mjs';
onmessage = async function () {
  const at = function (url) { url = new URL(url); return url.protocol + url.pathname; };
  postMessage({location: at(self.location), meta: at(import.meta.url), dep: dep,
               dynamic: (await import('./dynamic.mjs')).default, fetch: await (await fetch('data.txt')).text()});
};
)JS";

// A worker's synchronous read of an address: "status:text", or "refused" for a network error.
const char *SyncRead = R"JS(
function read(address) {
  try {
    const x = new XMLHttpRequest();
    x.open('GET', address, false);
    x.send();
    return x.status + ':' + x.responseText;
  } catch (error) {
    return 'refused';
  }
}
)JS";

// A script's answer to whoever asks it, as a dedicated or as a shared worker: what its look(question) gives.
const char *AnswersWithLook = R"JS(
onmessage = function (e) { postMessage(look(e.data)); };
onconnect = function (e) {
  const port = e.ports[0];
  port.onmessage = function (m) { port.postMessage(look(m.data)); };
};
)JS";

// The files every host serves, below the app's folder.
std::map<QString, QByteArray> AppFiles() {
  return {
      {"index.html", QByteArray("<!doctype html><html><body>") + Rows + "</body></html>"},
      // Over the 2 MB at which a page is opened from the app scheme instead of its "file:" address.
      {"large.html", QByteArray("<!doctype html><html><body><!-- ") + QByteArray(2200 * 1024, 'x') + " -->" + Rows +
                         "</body></html>"},
      {"lib/classic.js", ClassicJs},
      {"lib/dep.js", "self.dep = 'relative';"},
      {"lib/root.js", "self.root = 'root';"},
      {"lib/file.js", "self.file = 'file';"},
      {"lib/data.txt", "data"},
      {"lib/module.mjs", ModuleJs},
      {"lib/dep.mjs", "export default 'static';"},
      {"lib/dynamic.mjs", "export default 'dynamic';"},
      {"sub/start.mjs", "export function startWorker() { return new Worker(new URL('./worker.mjs', import.meta.url), "
                        "{type: 'module'}); }"},
      {"sub/worker.mjs", "import dep from '../lib/dep.mjs';\n"
                         "onmessage = function () { postMessage(new URL(import.meta.url).pathname + ' ' + dep); };"},
      {"lib/outer.js", "onmessage = function () {\n"
                       "  const inner = new Worker('inner.js');\n"
                       "  inner.onmessage = function (e) { postMessage(e.data); };\n"
                       "  inner.onerror = function (e) { postMessage('failed: ' + e.message); };\n"
                       "  inner.postMessage('go');\n"
                       "};"},
      {"lib/inner.js", "onmessage = function () { postMessage(location.pathname); };"},
      {"lib/shared.js", "let connections = 0;\n"
                        "onconnect = function (e) {\n"
                        "  const port = e.ports[0];\n"
                        "  ++connections;\n"
                        "  port.onmessage = function () {\n"
                        "    const x = new XMLHttpRequest();\n"
                        "    x.open('GET', 'data.txt', false);\n"
                        "    x.send();\n"
                        "    port.postMessage([location.pathname, connections, x.responseText].join(' '));\n"
                        "  };\n"
                        "};"},
      {"lib/large.js", "/* " + QByteArray(2200 * 1024, 'x') + " */ onmessage = function () { postMessage('large'); };"},
      {"lib/echo.js", "onmessage = function (e) { postMessage(e.data.byteLength); };"},
      {"lib/throws.js", "// A script that fails\n\nthrow new Error('broken worker');"},
      {"lib/strict.js", "/* Strict, as its first statement says */\n'use strict';\n"
                        "onmessage = async function () {\n"
                        "  postMessage({strict: (function () { return this === undefined; })(),\n"
                        "               fetch: await (await fetch('/lib/data.txt')).text()});\n"
                        "};"},
  };
}

// QJsonDocument holds only an object or an array, so the value is wrapped in a one-element array;
// this lets strings, numbers and booleans be printed too, e.g. ["large"]. Both sides of every
// comparison go through it, so the spacing and key order of Expected's text do not matter.
std::string Compact(const QJsonValue &value) {
  return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}

// What each row must say, as JSON.
const std::map<QString, QByteArray> &Expected() {
  // Built once, on the first call. Each text is parsed inside brackets by ExpectEveryRow, so bare
  // strings and true/false are valid. "failed:" and "no answer" come from the page's settle(); the
  // missing script raises an error event without a message, hence "error event"; transfer's left
  // is 0 because the buffer is transferred out of the page.
  static const std::map<QString, QByteArray> expected = {
      {"classic", R"({"location": "vkrapp:/lib/classic.js", "vkr": "undefined", "bridge": "undefined",)"
                  R"( "imported": ["relative", "root", "file"], "fetch": "data", "xhr": "data"})"},
      {"module", R"({"location": "vkrapp:/lib/module.mjs", "meta": "vkrapp:/lib/module.mjs", "dep": "static",)"
                 R"( "dynamic": "dynamic", "fetch": "data"})"},
      {"bundled", R"("/sub/worker.mjs static")"},
      {"nested", R"("/lib/inner.js")"},
      {"shared", R"("/lib/shared.js 2 data")"},
      {"large", R"("large")"},
      {"transfer", R"({"said": 64, "left": 0})"},
      {"thrown", R"("failed: Uncaught Error: broken worker at line 3")"},
      {"strict", R"({"strict": true, "fetch": "data"})"},
      {"missing", R"("failed: error event")"},
      {"isWorker", "true"},
      {"appScriptInTheWorkerHost", "false"},
  };
  return expected;
}

// Each test builds one form inside Host, opens a start page and waits for either the page's posted
// results or, for a page outside the app, its title.
class AppWorkersTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Stops the test at once, printing the reason, when the browser module could not be prepared.
    ASSERT_TRUE(test::BrowserModuleError().isEmpty()) << test::BrowserModuleError().toStdString();
    // Host must exist before CreateApp or CreatePreview, which give it to the form as its parent.
    NewHost();
  }

  // A window of its own for the next form; the last one goes with its form.
  void NewHost() {
    // Assigning a new window deletes the previous one; the trust loop calls CreatePreview right
    // after, so Form is replaced before it is used again.
    Host = std::make_unique<QWidget>();
    Host->resize(800, 600);
    Host->show();
  }

  // Runs before the members are destroyed, so the window goes before Project and Archive, the
  // folder and files it was served from.
  void TearDown() override { Host.reset(); }

  // A compiled app's form, serving AppFiles from its archive.
  void CreateApp() {
    // Runs once per test, so each name is added to Archive once.
    for (const auto &[name, bytes] : AppFiles())
      Archive.Add("myapp/" + name, bytes);
    Form = test::CreateAppForm(Host.get(), &Archive);
    ASSERT_NE(Form, nullptr);
    // The app's own script runs in each of its pages and frames, but not in the frame that starts their workers.
    Form->Properties().WebviewJavascript = "if (window !== window.top && location.pathname === '/') "
                                           "top.postMessage('app script in the worker host', '*');";
    // Set after the properties, before any page is opened.
    Listen();
  }

  // The preview's form, serving AppFiles from the project's folder.
  void CreatePreview(bool trusted) {
    for (const auto &[name, bytes] : AppFiles()) {
      // Creates lib/ and sub/ below the project before their files are written; mkpath also
      // succeeds when the folder exists.
      QDir().mkpath(QFileInfo(Project.filePath(name)).absolutePath());
      test::WriteAll(Project.filePath(name), bytes);
    }
    // The preview uses the prepared module's plain form, with no archive behind it.
    Form = test::PreparedBrowserModule().CreateBrowserForm(Host.get());
    ASSERT_NE(Form, nullptr);
    TBrowserFormProperties &properties = Form->Properties();
    properties.WithExternal = true;
    properties.HandleRequests = true;
    properties.AppDirPath = Project.path() + '/';
    // The only property in which the two previews differ.
    properties.Restricted = !trusted;
    Listen();
  }

  void Listen() {
    // Messages without "results" are ignored, so only a page's final report fills Results, and a
    // later report replaces an earlier one.
    Form->SetOnWebMessageReceived([this](const QString &json) {
      const QJsonObject message = QJsonDocument::fromJson(json.toUtf8()).object();
      if (message.contains("results"))
        Results = message.value("results").toObject();
    });
  }

  void Open(const QString &address) {
    // Must be set before InitializeBrowser, which is called once per form.
    Form->Properties().StartPageURL = address;
    Form->InitializeBrowser();
  }

  void ExpectEveryRow() {
    // Rows run one after another and a row that never answers takes 20 s, so the wait is long.
    ASSERT_TRUE(test::WaitUntil([this] { return !Results.isEmpty(); }, 120000)) << "the page never reported";
    // Only the rows in Expected() are checked; further keys in Results are ignored, and a row
    // absent from Results compares unequal.
    for (const auto &[row, expected] : Expected()) {
      SCOPED_TRACE(row.toStdString());
      EXPECT_EQ(Compact(Results.value(row)), Compact(QJsonDocument::fromJson("[" + expected + "]").array().at(0)));
    }
  }

  // What a page outside the app says in its title, once it has said it.
  QJsonObject TitleReport() {
    QJsonObject report;
    // Polls the title until it parses as a non-empty JSON object; until the page sets it, it does
    // not. The result of the wait is not checked: on timeout the empty report fails the test's
    // comparison.
    test::WaitUntil(
        [&] {
          report = QJsonDocument::fromJson(Form->DocumentTitle().toUtf8()).object();
          return !report.isEmpty();
        },
        60000);
    return report;
  }

  // Used by the previews and, in an app's test, as a folder outside the app for the outside page.
  QTemporaryDir Project;
  test::TFakeAppFiles Archive;
  std::unique_ptr<QWidget> Host;
  IBrowserForm *Form = nullptr;
  QJsonObject Results;
};

} // namespace

// The small page, under its "file:" address.
TEST_F(AppWorkersTest, EveryKindOfWorkerRunsInACompiledAppsPage) {
  CreateApp();
  Open("file:///index.html");
  ExpectEveryRow();
}

// The large page, which the existing comment on large.html says is opened from the app scheme.
TEST_F(AppWorkersTest, EveryKindOfWorkerRunsInACompiledAppsLargePage) {
  CreateApp();
  Open("file:///large.html");
  ExpectEveryRow();
}

// The same rows from the project's folder, with the preview unrestricted.
TEST_F(AppWorkersTest, EveryKindOfWorkerRunsInTheTrustedPreview) {
  CreatePreview(true);
  Open("file:///index.html");
  ExpectEveryRow();
}

// A document from outside the app is served under an origin of its own; its workers, and the worker host of the
// app's origin, give it nothing of the app's.
TEST_F(AppWorkersTest, WorkersOfAPageFromOutsideTheAppReachNoneOfItsFiles) {
  // The outside page is written to the project's folder, not to the archive, and opened by its
  // real path. It derives the app's origin by stripping "-outside" from its own, and its settle
  // gives up after 3 s.
  CreateApp();
  test::WriteAll(Project.filePath("outside.html"), R"HTML(<!doctype html><html><body><script>
const app = location.origin.replace(/-outside$/, '');
function settle(promise) {
  return Promise.race([promise.catch(function (e) { return 'failed: ' + e; }),
                       new Promise(function (resolve) { setTimeout(function () { resolve('no answer'); }, 3000); })]);
}
(async function () {
  const r = {own: location.protocol};
  const worker = new Worker('outside-worker.js');
  r.worker = await settle(new Promise(function (resolve) {
    worker.onmessage = function (e) { resolve(e.data); };
    worker.postMessage(app);
  }));
  const shared = new SharedWorker('outside-worker.js');
  r.sharedWorker = await settle(new Promise(function (resolve) {
    shared.port.onmessage = function (e) { resolve(e.data); };
    shared.port.postMessage(app);
  }));
  try { new Worker(app + '/lib/classic.js'); r.appWorker = 'started'; } catch (e) { r.appWorker = e.name; }
  // The app's worker host, asked as the app's page asks it.
  const frame = document.createElement('iframe');
  frame.src = app + '/';
  document.body.appendChild(frame);
  await new Promise(function (resolve) { frame.onload = resolve; });
  const channel = new MessageChannel();
  frame.contentWindow.postMessage({vkrStartWorker: {address: app + '/lib/inner.js', options: {}, shared: false}},
                                  '*', [channel.port2]);
  r.host = await settle(new Promise(function (resolve) {
    channel.port1.onmessage = function (e) { resolve(e.data); };
    channel.port1.postMessage({kind: 'message', data: 'go', transfer: []});
  }));
  document.title = JSON.stringify(r);
})();
</script></body></html>)HTML");
  // One script for both kinds of worker: the page sends the app's origin as the question, and
  // look() tries a "file:" read, a read from the app's origin and an import from it.
  test::WriteAll(Project.filePath("outside-worker.js"), QByteArray(SyncRead) + R"JS(
function look(app) {
  const r = {};
  r.file = read('file:///lib/data.txt');
  r.app = read(app + '/lib/data.txt');
  try { importScripts(app + '/lib/dep.js'); r.imported = String(self.dep); } catch (error) { r.imported = 'refused'; }
  return r;
}
)JS" + QByteArray(AnswersWithLook));
  Open("file://" + Project.filePath("outside.html"));
  const QJsonObject report = TitleReport();
  // The dedicated and the shared worker must be refused alike.
  const QJsonObject workerSaw{{"file", "refused"}, {"app", "refused"}, {"imported", "refused"}};
  // The page itself is under the app scheme; starting a worker from the app's origin throws
  // SecurityError, and the app's frame never answers the vkrStartWorker request within 3 s.
  EXPECT_EQ(Compact(report), Compact(QJsonObject{{"own", "vkrapp:"},
                                                 {"worker", workerSaw},
                                                 {"sharedWorker", workerSaw},
                                                 {"appWorker", "SecurityError"},
                                                 {"host", "no answer"}}));
}

// An untrusted preview serves nothing from outside the project's folder, to its workers no more than to its pages.
TEST_F(AppWorkersTest, APreviewsWorkersReadOutsideTheProjectOnlyOnceItIsTrusted) {
  // A folder outside the project, holding the file to be read and the script to be imported.
  QTemporaryDir elsewhere;
  test::WriteAll(elsewhere.filePath("secret.txt"), "secret");
  test::WriteAll(elsewhere.filePath("secret.js"), "self.secret = 'secret';");
  const QString secret = "file://" + elsewhere.filePath("secret.txt");
  // The same fixture runs both previews; a fresh window and cleared Results keep the second run
  // from seeing the first run's form or report.
  for (const bool trusted : {false, true}) {
    SCOPED_TRACE(trusted ? "trusted" : "untrusted");
    NewHost();
    Results = {};
    CreatePreview(trusted);
    // Written after CreatePreview, which rewrites the same project's files each run; %1 becomes
    // the address as a JSON string, so it is a valid JavaScript string literal.
    test::WriteAll(Project.filePath("escape.html"), QStringLiteral(R"HTML(<!doctype html><html><body><script>
function ask(worker) {
  return new Promise(function (resolve) {
    const port = worker.port || worker;
    port.onmessage = function (e) { resolve(e.data); };
    worker.onerror = function () { resolve('failed'); };
    port.postMessage(%1);
  });
}
(async function () {
  const dedicated = await ask(new Worker('lib/escape.js')), shared = await ask(new SharedWorker('lib/escape.js'));
  window.chrome.webview.postMessage({results: {dedicated: dedicated, shared: shared}});
})();
</script></body></html>)HTML")
                                                        .arg(TStrUtils::StringToJsonString(secret))
                                                        .toUtf8());
    // Replacing the trailing "txt" with "js" turns the secret's address into that of secret.js.
    test::WriteAll(Project.filePath("lib/escape.js"), QByteArray(SyncRead) + R"JS(
function look(address) {
  const r = {inside: read('data.txt'), outside: read(address)};
  try {
    importScripts(address.replace(/txt$/, 'js'));
    r.imported = String(self.secret);
  } catch (error) {
    r.imported = 'refused';
  }
  return r;
}
)JS" + QByteArray(AnswersWithLook));
    Open("file:///escape.html");
    ASSERT_TRUE(test::WaitUntil([this] { return !Results.isEmpty(); }, 60000)) << "the page never reported";
    // Trust alone decides the dedicated worker's reads outside the project; the read of data.txt
    // inside it succeeds either way.
    const QString outside = trusted ? "200:secret" : "refused", imported = trusted ? "secret" : "refused";
    const QJsonObject saw{{"inside", "200:data"}, {"outside", outside}, {"imported", imported}};
    // A shared worker's requests pass no page's interceptor, which alone takes a "file:" address: it reads the
    // app's files by their addresses in the app scheme only, whatever the trust.
    const QJsonObject sharedSaw{{"inside", "200:data"}, {"outside", "refused"}, {"imported", "refused"}};
    // One comparison covers both workers, so a difference in either fails it.
    EXPECT_EQ(Compact(Results), Compact(QJsonObject{{"dedicated", saw}, {"shared", sharedSaw}}));
  }
}
