// A project's live preview in the real browser-host module (offscreen): the project's folder served with the page
// object, the calls only a compiled app can make refused without touching the IDE's window, the tool bar following
// the history, and the index page moving to another folder.
#include "ide/panes/AppIndexDockForm.h"
#include "ide/panes/ProjectTrust.h"
#include "ide/panes/RestrictedBar.h"
#include "runtime/browser/BrowserTestEnvironment.h"
#include "runtime/host/BrowserFormInterface.h"
#include "shared/config/TrustedProjectsConfig.h"
#include "shared/project/AppProject.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

using namespace vantorel;
using namespace vantorel::ide;

namespace {

class AppIndexDockFormEngineTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(test::BrowserModuleError().isEmpty()) << test::BrowserModuleError().toStdString();
    Window.setWindowTitle("IDE window");
    Window.resize(800, 600);
    Window.show();
    Project.IndexHtmlFilePath = Dir.path() + "/index.html";
  }

  // The preview of the project as it stands, shown in the window.
  void StartPreview() {
    const TAppPreviewHost host{[](QWidget *parent) { return test::PreparedBrowserModule().CreateBrowserForm(parent); },
                               &Window, std::make_shared<TProjectTrust>(Trusted, Samples.path())};
    Form = new TAppIndexDockForm(Project, host);
    Window.setCentralWidget(Form);
    ASSERT_NE(Form->BrowserForm(), nullptr);
    Form->ShowMessage = [this](const QString &text) { Messages << text; };
    Form->ConfirmTrust = [this](const QString &folder) {
      Questions << folder;
      return TrustAnswer;
    };
    Form->StartPreview();
  }

  IBrowserForm &Browser() const { return *Form->BrowserForm(); }

  bool Titled(const QString &title) const {
    return test::WaitUntil([&] { return Browser().DocumentTitle() == title; }, 30000);
  }

  // The tool bar follows the history once the address is shown.
  bool Shows(const QString &address, bool back, bool forward) const {
    return test::WaitUntil(
        [&] {
          return Browser().Address() == address && Form->GoBackAction()->isEnabled() == back &&
                 Form->GoForwardAction()->isEnabled() == forward;
        },
        30000);
  }

  std::string State() const {
    return QStringLiteral("address %1, title %2, back %3, forward %4")
        .arg(Browser().Address(), Browser().DocumentTitle())
        .arg(Form->GoBackAction()->isEnabled())
        .arg(Form->GoForwardAction()->isEnabled())
        .toStdString();
  }

  // A page whose title tells that it is shown and what the page object says of it.
  static QByteArray Page(const QByteArray &name) {
    return "<!doctype html><html><head><meta charset=\"utf-8\"><script>"
           "vkr.isRuntime().then(function (runtime) { document.title = '" +
           name + ":' + runtime; });</script></head><body><a href=\"b.html\">b</a></body></html>";
  }

  QTemporaryDir Dir;
  QTemporaryDir Samples;
  QMainWindow Window;
  TAppProject Project;
  TTrustedProjectsConfig Trusted;
  TAppIndexDockForm *Form = nullptr;
  QStringList Messages;
  QStringList Questions;
  bool TrustAnswer = false;
};

// Scripts and modules load by relative addresses from the project's folder (a name with an accent too), data is
// fetched from it, and the page object answers as outside a compiled app.
TEST_F(AppIndexDockFormEngineTest, ServesTheProjectFolderWithThePageObject) {
  test::WriteAll(Dir.path() + "/index.html", R"(<!doctype html><html><head><meta charset="utf-8">
<script src="js/classic.js"></script>
<script type="module">
import { word } from './lib/módulo.mjs';
const data = await fetch('data/info.json').then(r => r.json());
const request = new XMLHttpRequest();
request.open('GET', 'data/info.json', false);
request.send();
const dynamic = await import('./lib/dynamic.mjs');
const runtime = await vkr.isRuntime();
document.title = [window.classic, word, data.name, JSON.parse(request.responseText).name, dynamic.value, runtime,
                  location.href.startsWith('file:///')].join('|');
</script></head><body>index</body></html>)");
  test::WriteAll(Dir.path() + "/js/classic.js", "window.classic = 'classic';");
  test::WriteAll(Dir.path() + "/lib/módulo.mjs", "export const word = 'módulo';");
  test::WriteAll(Dir.path() + "/lib/dynamic.mjs", "export const value = 'dynamic';");
  test::WriteAll(Dir.path() + "/data/info.json", R"({"name": "info"})");
  StartPreview();
  EXPECT_TRUE(Titled("classic|módulo|info|info|dynamic|false|true")) << State();
  EXPECT_EQ(Browser().Address().toStdString(), "file:///index.html");
  EXPECT_TRUE(Messages.isEmpty());
}

// In a trusted project, what needs a compiled app shows its message and gets no reply; the IDE's window keeps its
// title and stays open, and what the preview may do still answers.
TEST_F(AppIndexDockFormEngineTest, RefusesWhatOnlyACompiledAppDoes) {
  Trusted.Trust(Dir.path());
  test::WriteAll(Dir.path() + "/index.html", R"(<!doctype html><html><head><meta charset="utf-8"><script>
window.settled = 'none';
window.note = function (what) { return function () { settled = what; }; };
document.title = 'ready';
</script></head><body></body></html>)");
  StartPreview();
  // The address is shown as the navigation begins; the calls go to the page once it runs.
  ASSERT_TRUE(Titled("ready")) << State();
  EXPECT_EQ(Browser().Address().toStdString(), "file:///index.html");
  const char *calls[] = {"vkr.window.setTitle({title: 'changed'}).then(note('setTitle answered'), note('refused'))",
                         "vkr.window.getState().then(note('getState answered'), note('refused'))", "vkr.app.close()"};
  for (const char *call : calls) {
    SCOPED_TRACE(call);
    const qsizetype shown = Messages.size();
    Browser().ExecuteScript(call);
    ASSERT_TRUE(test::WaitUntil([&] { return Messages.size() == shown + 1; }, 10000))
        << Messages.join("; ").toStdString();
  }
  EXPECT_EQ(Messages, QStringList({"Calls to vkr.window.setTitle() works only at runtime.",
                                   "Calls to vkr.window.getState() works only at runtime.",
                                   "Calls to vkr.app.close() works only at runtime."}));
  // Replies come in the order of the calls: one for the calls above would have come before this one.
  Browser().ExecuteScript("vkr.window.getTitle().then(function (title) { document.title = settled + '|' + title; });");
  EXPECT_TRUE(Titled("none|IDE window")) << State();
  EXPECT_EQ(Window.windowTitle().toStdString(), "IDE window");
  EXPECT_TRUE(Window.isVisible());
}

// A trusted project's page calling what only a compiled app does in a loop: one message at a time, each call's
// message once, however often it is called while one is due, shows or after it closed; the page opened again shows
// them again.
TEST_F(AppIndexDockFormEngineTest, ShowsEachMessageOnceToAPageCallingInALoop) {
  Trusted.Trust(Dir.path());
  test::WriteAll(Dir.path() + "/index.html", R"(<!doctype html><html><head><meta charset="utf-8"><script>
for (let i = 0; i < 200; ++i) { vkr.window.getState(); vkr.app.close(); }
vkr.hello().then(function () { document.title = 'all called ' + performance.now(); });
</script></head><body></body></html>)");
  StartPreview();
  const auto allCalled = [&] {
    return test::WaitUntil([&] { return Browser().DocumentTitle().startsWith("all called"); }, 30000);
  };
  ASSERT_TRUE(allCalled()) << State();
  // The messages are shown from the event loop: a last round trip lets every one due come.
  Browser().ExecuteScript("vkr.hello().then(function () { document.title = 'after'; });");
  ASSERT_TRUE(Titled("after")) << State();
  const QStringList once = {"Calls to vkr.window.getState() works only at runtime.",
                            "Calls to vkr.app.close() works only at runtime."};
  EXPECT_EQ(Messages, once);

  Form->GoHomeAction()->trigger();
  ASSERT_TRUE(allCalled()) << State();
  Browser().ExecuteScript("vkr.hello().then(function () { document.title = 'after'; });");
  ASSERT_TRUE(Titled("after")) << State();
  EXPECT_EQ(Messages, once + once);
}

// A project from elsewhere runs its page without the desktop operations and without the files outside its folder
// (by an absolute address, or a link leading out): every call of an operation is refused at once, however often the
// page calls, and nothing asks the user; the bar says so. Only a click on the bar asks: trusted, the folder is
// remembered and the index page opens again with them. A folder trusted before and an installed sample have them
// without a question.
TEST_F(AppIndexDockFormEngineTest, ProjectFromElsewhereRunsNothingOnTheDesktopUntilTrusted) {
  const struct {
    const char *Name;
    bool TrustedBefore, Sample, ClickTrust;
    bool Runs;
  } rows[] = {
      {"untrusted", false, false, false, false},
      {"trusted from the bar", false, false, true, true},
      {"trusted before", true, false, false, true},
      {"installed sample", false, true, false, true},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.Name);
    const QString folder = (row.Sample ? Samples.path() : Dir.path()) + "/" + row.Name + "/";
    const QString ran = folder + "ran", written = folder + "written.txt", secret = Dir.path() + "/secret.txt";
    test::WriteAll(secret, "secret");
    test::WriteAll(folder + "index.html", R"(<!doctype html><html><head><meta charset="utf-8"><script>
const calls = [];
for (let i = 0; i < 50; ++i) {
  calls.push(vkr.files.writeTextFile({filePath: 'written.txt', contents: 'by the page'}));
  calls.push(vkr.shell.command({command: 'touch ran', workingDir: ')" +
                                              folder.toUtf8() + R"(', showWindow: false}));
}
const read = address => fetch(address).then(r => r.ok ? r.text() : 'refused', () => 'refused');
Promise.all([read(')" + QUrl::fromLocalFile(secret).toEncoded() +
                                              R"('), read('linked.txt'), Promise.allSettled(calls)])
  .then(([outside, linked, settled]) => {
    const refused = settled.filter(s => s.status === 'rejected' && /not trusted/.test(s.reason)).length;
    document.title = 'called ' + outside + '|' + linked + '|' + refused + ' ' + performance.now();
  });
</script></head><body></body></html>)");
    ASSERT_TRUE(QFile::link(secret, folder + "linked.txt"));
    Project.IndexHtmlFilePath = folder + "index.html";
    Trusted.TrustedFolders.clear();
    if (row.TrustedBefore)
      Trusted.Trust(folder);
    Questions.clear();
    TrustAnswer = row.ClickTrust;
    StartPreview();
    const auto called = [&](const char *result) {
      return test::WaitUntil([&] { return Browser().DocumentTitle().startsWith(result); }, 30000);
    };
    const bool trustedAtStart = row.TrustedBefore || row.Sample;
    if (!trustedAtStart) {
      ASSERT_TRUE(called("called refused|refused|100 ")) << State();
      EXPECT_TRUE(Form->RestrictedBar()->isVisible());
      EXPECT_TRUE(Questions.isEmpty()) << "the page's call asked the user";
    }
    if (row.ClickTrust) {
      ASSERT_TRUE(test::WaitUntil([&] { return Form->RestrictedBar()->TrustButton()->isEnabled(); }, 10000));
      Form->RestrictedBar()->TrustButton()->click();
      EXPECT_EQ(Questions, QStringList{folder.chopped(1)});
    }
    if (row.Runs) {
      EXPECT_TRUE(called("called secret|secret|0 ")) << State();
      EXPECT_TRUE(
          test::WaitUntil([&] { return QFile::exists(ran) && test::ReadAll(written).contains("by the page"); }, 30000))
          << "the trusted page's operations did not run";
      EXPECT_FALSE(Form->RestrictedBar()->isVisible());
    } else {
      const QString first = Browser().DocumentTitle();
      Form->GoHomeAction()->trigger(); // the page again: refused again, at once
      ASSERT_TRUE(test::WaitUntil(
          [&] {
            return Browser().DocumentTitle().startsWith("called refused|refused|100 ") &&
                   Browser().DocumentTitle() != first;
          },
          30000))
          << State();
      EXPECT_FALSE(QFile::exists(ran));
      EXPECT_FALSE(QFile::exists(written));
    }
    const bool remembered = row.TrustedBefore || row.ClickTrust;
    EXPECT_EQ(Trusted.TrustedFolders, remembered ? QStringList{QFileInfo(folder).canonicalFilePath()} : QStringList());
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
    delete Form;
    Form = nullptr;
  }
}

// Each project's pages keep their web storage apart from every other project's, and find it again in a later
// preview of the same folder. The engine commits a page's local storage to disk a few seconds after the write, and a
// preview closed the moment its page had written was seen to lose the write: a first preview stays until it is on
// disk. Under load the engine was seen, rarely, to leave a page's local storage apart from its profile's (its
// IndexedDB kept): what the page wrote never reached the disk, even once the profile was freed, or a later preview
// found none of what was there. Such a preview is shown again, twice at most; a page that reads another project's
// token fails at once.
TEST_F(AppIndexDockFormEngineTest, EachProjectKeepsItsOwnWebStorage) {
  // The page keeps its project's name in both storages the first time and shows what it found there.
  const auto page = [](const QString &name) {
    return R"(<!doctype html><html><head><meta charset="utf-8"><script>
const name = ')" +
           name.toUtf8() + R"(';
const found = localStorage.getItem('token');
if (!found) localStorage.setItem('token', name);
new Promise(done => {
  const open = indexedDB.open('store', 1);
  open.onupgradeneeded = () => open.result.createObjectStore('kv');
  open.onsuccess = () => {
    const transaction = open.result.transaction('kv', 'readwrite');
    const store = transaction.objectStore('kv');
    const get = store.get('token');
    get.onsuccess = () => { if (!get.result) store.put(name, 'token'); };
    // Told once the write is kept, before the preview goes.
    transaction.oncomplete = () => done(get.result || 'none');
  };
}).then(db => { document.title = 'storage ' + (found || 'none') + '|' + db; });
</script></head><body></body></html>)";
  };
  struct TShown {
    std::string Title;
    bool Stored = false; // the page's local storage is on disk
  };
  const auto show = [&](const QString &name) {
    const QString folder = Dir.path() + "/" + name + "/";
    test::WriteAll(folder + "index.html", page(name));
    Project.IndexHtmlFilePath = folder + "index.html";
    StartPreview();
    const bool shown = test::WaitUntil([&] { return Browser().DocumentTitle().startsWith("storage "); }, 30000);
    const TShown result{
        shown ? Browser().DocumentTitle().toStdString() : State(),
        shown &&
            test::WaitUntil(
                [&] { return test::ProfileStorageOnDiskHolds(test::BrowserUserDataFolder(), name.toUtf8()); }, 30000)};
    delete Form;
    Form = nullptr;
    return result;
  };
  // Shown again, the page finds its token in the database it kept, and still none in local storage.
  const auto firstShow = [&](const QString &name) {
    const TShown first = show(name);
    bool stored = first.Stored;
    for (int again = 0; again < 2 && !stored && first.Title == "storage none|none"; ++again) {
      const TShown shown = show(name);
      if (shown.Title != "storage none|" + name.toStdString())
        return shown.Title;
      stored = shown.Stored;
    }
    return stored || first.Title != "storage none|none" ? first.Title
                                                        : std::string("local storage never reached the disk");
  };
  const auto laterShow = [&](const QString &name) {
    TShown shown = show(name);
    for (int again = 0; again < 2 && shown.Title.starts_with("storage none|"); ++again)
      shown = show(name);
    return shown.Title;
  };
  EXPECT_EQ(firstShow("mine"), "storage none|none");
  EXPECT_EQ(firstShow("downloaded"), "storage none|none") << "read another project's storage";
  EXPECT_EQ(laterShow("mine"), "storage mine|mine");
  EXPECT_EQ(laterShow("downloaded"), "storage downloaded|downloaded");
}

// The preview of a folder from elsewhere is no more than a page from the web: its requests to a local service go by
// the engine's rules (with their origin; no answer read without the server's consent, no DELETE sent without it),
// it is granted no permission and it reaches no clipboard. A trusted folder's pages keep what the app's own pages
// get: requests made by the host, permissions and the clipboard.
TEST_F(AppIndexDockFormEngineTest, AProjectFromElsewhereIsNoMoreThanAWebPage) {
  test::TLoopbackHttpServer service;
  ASSERT_TRUE(service.IsListening());
  service.Answer("/token", {"text/plain", "the token", 200, {}});
  service.Answer("/data", {"text/plain", "wiped", 200, {}});
  const struct {
    const char *Name;
    bool Trusted;
  } rows[] = {{"trusted", true}, {"from elsewhere", false}};
  for (const auto &row : rows) {
    SCOPED_TRACE(row.Name);
    QGuiApplication::clipboard()->setText("from the desktop");
    const QString folder = Dir.path() + "/" + row.Name + "/";
    test::WriteAll(folder + "index.html", QByteArray("<!doctype html><html><body><script>") + test::PermissionProbe +
                                              QStringLiteral(R"(
function settle(promise) { return promise.then(function (v) { return String(v); }, function (e) { return e.name; }); }
async function run() {
  const token = await settle(fetch('%1token').then(function (x) { return x.text(); }));
  const deleted = await settle(fetch('%1data', {method: 'DELETE'}).then(function (x) { return x.text(); }));
  const r = await probe();
  r.token = token;
  r.deleted = deleted;
  document.title = 'probed ' + JSON.stringify(r);
}
run();
</script></body></html>)")
                                                  .arg(service.Url("/"))
                                                  .toUtf8());
    Project.IndexHtmlFilePath = folder + "index.html";
    Trusted.TrustedFolders.clear();
    if (row.Trusted)
      Trusted.Trust(folder);
    const qsizetype requestsBefore = service.Requests().size();
    StartPreview();
    ASSERT_TRUE(test::WaitUntil([&] { return Browser().DocumentTitle().startsWith("probed "); }, 30000)) << State();
    const QJsonObject r = QJsonDocument::fromJson(Browser().DocumentTitle().mid(7).toUtf8()).object();
    QStringList methods, origins;
    for (const auto &request : service.Requests().mid(requestsBefore)) {
      methods << request.Method;
      origins << request.Headers.value("origin", "none");
    }
    if (row.Trusted) {
      EXPECT_EQ(r.value("token").toString(), "the token");
      EXPECT_EQ(r.value("deleted").toString(), "wiped");
      EXPECT_EQ(methods, QStringList({"GET", "DELETE"}));
      EXPECT_EQ(r.value("notifications").toString(), "granted");
      EXPECT_EQ(r.value("clipboardRead").toString(), "from the desktop");
      EXPECT_EQ(r.value("paste").toString(), "from the desktop");
      EXPECT_TRUE(test::WaitUntil([] { return QGuiApplication::clipboard()->text() == "replaced by file:"; }, 30000));
    } else {
      EXPECT_EQ(r.value("token").toString(), "TypeError") << "the service's answer was read without its consent";
      EXPECT_EQ(r.value("deleted").toString(), "TypeError");
      EXPECT_FALSE(methods.contains("DELETE")) << methods.join(' ').toStdString();
      EXPECT_FALSE(origins.contains("none"))
          << "a request went without its origin: " << methods.join(' ').toStdString();
      EXPECT_EQ(r.value("notifications").toString(), "denied");
      EXPECT_EQ(r.value("clipboardRead").toString(), "NotAllowedError");
      EXPECT_EQ(r.value("paste").toString(), "refused");
      EXPECT_EQ(r.value("copy").toString(), "false");
      EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "from the desktop");
    }
    delete Form;
    Form = nullptr;
  }
}

// Back and forward are enabled as the history allows; Home returns to the index page, which keeps its page object.
TEST_F(AppIndexDockFormEngineTest, ToolBarFollowsTheHistory) {
  test::WriteAll(Dir.path() + "/index.html", Page("index"));
  test::WriteAll(Dir.path() + "/b.html", Page("b"));
  StartPreview();
  ASSERT_TRUE(Titled("index:false")) << State();
  ASSERT_TRUE(Shows("file:///index.html", false, false)) << "right after the first page: " << State();
  Browser().ExecuteScript("document.querySelector('a').click();");
  ASSERT_TRUE(Titled("b:false")) << State();
  ASSERT_TRUE(Shows("file:///b.html", true, false)) << State();
  Form->GoBackAction()->trigger();
  ASSERT_TRUE(Titled("index:false")) << State();
  ASSERT_TRUE(Shows("file:///index.html", false, true)) << State();
  Form->GoForwardAction()->trigger();
  ASSERT_TRUE(Titled("b:false")) << State();
  ASSERT_TRUE(Shows("file:///b.html", true, false)) << State();
  Form->GoHomeAction()->trigger();
  EXPECT_TRUE(Titled("index:false")) << State();
  EXPECT_TRUE(Shows("file:///index.html", true, false)) << State();
}

// The index page moved to another folder: the page shown stays until Home opens the new one, from the new folder.
TEST_F(AppIndexDockFormEngineTest, FollowsTheIndexPageToAnotherFolder) {
  QTemporaryDir other;
  test::WriteAll(Dir.path() + "/index.html", Page("first"));
  test::WriteAll(other.path() + "/start page.html", Page("second"));
  StartPreview();
  ASSERT_TRUE(Titled("first:false")) << State();
  Project.IndexHtmlFilePath = other.path() + "/start page.html";
  Form->UpdateAppDirPath();
  EXPECT_EQ(Browser().Properties().AppDirPath, other.path() + '/');
  EXPECT_EQ(Browser().Address().toStdString(), "file:///index.html");
  Form->GoHomeAction()->trigger();
  EXPECT_TRUE(Titled("second:false")) << State();
  EXPECT_EQ(Browser().Address().toStdString(), "file:///start%20page.html");
}

} // namespace
