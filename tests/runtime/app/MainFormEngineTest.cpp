#include "CompiledApp.h"
#include "FakeStartupServices.h"
#include "runtime/host/BrowserFormInterface.h"
#include "runtime/browser/BrowserTestEnvironment.h"
#include "runtime/app/ExeZipLoader.h"
#include "runtime/app/MainForm.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <signal.h>

using namespace vantorel;
using namespace vantorel::test;
using runtime::TExeZipLoader;
using runtime::TMainForm;

namespace {

// The main window of a compiled app with the real browser-host module of this build, in this process.
class MainFormEngineTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(BrowserModuleError(), QString());
    qputenv("XDG_DATA_HOME", DataHome.path().toLocal8Bit());
  }
  void TearDown() override {
    Form.reset();
    qunsetenv("XDG_DATA_HOME");
  }

  TMainForm &Open(const QByteArray &indexHtml, const QStringList &arguments = {},
                  const std::map<QString, QByteArray> &members = {}) {
    TCompiledApp app = TCompiledApp::Minimal(QStringLiteral("com.example.engine"), LoadableModule());
    app.Ini.WriteBool(QStringLiteral("DynamicAppTitle"), true);
    app.Members[QStringLiteral("testapp/index.html")] = indexHtml;
    app.Members.insert(members.begin(), members.end());
    Loader = std::make_unique<TExeZipLoader>(Services, TExeZipLoader::TTarget{true},
                                             app.Write(Dir.filePath(QStringLiteral("App_Win64.exe"))), arguments);
    Loader->LoadExeZip();
    Form = std::make_unique<TMainForm>(
        *Loader, [](QWidget *parent) { return PreparedBrowserModule().CreateBrowserForm(parent); });
    Form->show();
    return *Form;
  }

  bool WaitForCaption(const QString &caption) {
    return WaitUntil([&] { return Form->windowTitle() == caption; }, 30000);
  }

  QTemporaryDir Dir;
  QTemporaryDir DataHome;
  TFakeStartupServices Services;
  std::unique_ptr<TExeZipLoader> Loader;
  std::unique_ptr<TMainForm> Form;
};

// Processes the engine's zygotes of this program forked: its renderers among them.
QList<qint64> ForkedEngineProcesses() {
  QHash<qint64, qint64> parents;
  QSet<qint64> zygotes;
  for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool number = false;
    const qint64 pid = entry.toLongLong(&number);
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!number || !stat.open(QIODevice::ReadOnly) || !commandLine.open(QIODevice::ReadOnly))
      continue;
    // "pid (name) state ppid ...": the name may hold blanks, so count from its closing parenthesis.
    const QByteArray fields = stat.readAll();
    parents.insert(pid, fields.mid(fields.lastIndexOf(')') + 2).split(' ').value(1).toLongLong());
    if (commandLine.readAll().contains("--type=zygote"))
      zygotes.insert(pid);
  }
  QList<qint64> forked;
  for (auto it = parents.cbegin(); it != parents.cend(); ++it)
    if (zygotes.contains(it.value()) && parents.value(it.value()) == QCoreApplication::applicationPid())
      forked << it.key();
  return forked;
}

// The close box asks the page; the page object's default handler closes the app through the bridge.
TEST_F(MainFormEngineTest, PageFromTheArchiveAnswersAndClosesTheAppOnTheCloseRequest) {
  TMainForm &form = Open(R"(<!DOCTYPE html><title>Index</title>
<script>vkr.hello().then(function (answer) { document.title = "hello " + answer; });</script>)");
  ASSERT_TRUE(WaitForCaption(QStringLiteral("hello 2026.8"))) << form.windowTitle().toStdString();
  EXPECT_FALSE(form.close());
  EXPECT_TRUE(WaitUntil([&] { return !form.isVisible(); }, 30000));
}

// A large member is read from the program's own file, behind the program's image, as the page reads it.
TEST_F(MainFormEngineTest, PageReadsALargeMemberOfTheAppWhole) {
  QByteArray video(6 * 1024 * 1024 + 11, Qt::Uninitialized);
  for (qsizetype i = 0; i < video.size(); ++i)
    video[i] = char((i * 2654435761u) >> 13);
  TMainForm &form = Open(R"(<!DOCTYPE html><title>Index</title><script>
fetch('media/video.bin').then(function (r) { return r.arrayBuffer(); }).then(function (bytes) {
  return crypto.subtle.digest('SHA-256', bytes);
}).then(function (hash) {
  document.title = Array.from(new Uint8Array(hash)).map(function (b) { return b.toString(16).padStart(2, '0'); }).join('');
}, function (e) { document.title = 'failed ' + e; });
</script>)",
                         {}, {{QStringLiteral("testapp/media/video.bin"), video}});
  const QString sha = QString::fromLatin1(QCryptographicHash::hash(video, QCryptographicHash::Sha256).toHex());
  EXPECT_TRUE(WaitForCaption(sha)) << form.windowTitle().toStdString();
}

// An app hidden in the tray still has its browser: the page's navigation goes where it says.
TEST_F(MainFormEngineTest, PageNavigatesWhileTheWindowIsHidden) {
  TMainForm &form = Open("<!DOCTYPE html><title>Index</title>", {},
                         {{QStringLiteral("testapp/next.html"), "<!DOCTYPE html><title>Next</title>"}});
  ASSERT_TRUE(WaitForCaption(QStringLiteral("Index")));
  form.hide();
  ASSERT_FALSE(form.BrowserForm()->BrowserVisible());
  form.BrowserForm()->ExecuteScript(QStringLiteral("vkr.app.navigate({url: 'file:///next.html'})"));
  EXPECT_TRUE(WaitForCaption(QStringLiteral("Next"))) << form.windowTitle().toStdString();
}

// A library's module worker, made the way bundlers make it, imports its sibling from the app's archive.
TEST_F(MainFormEngineTest, PageStartsAModuleWorkerThatImportsItsSibling) {
  TMainForm &form = Open(R"(<!DOCTYPE html><title>Index</title>
<script type="module" src="lib/start.mjs"></script>)",
                         {},
                         {{QStringLiteral("testapp/lib/start.mjs"), R"(
const worker = new Worker(new URL('./w.mjs', import.meta.url), {type: 'module'});
worker.onmessage = function (e) { document.title = e.data; };
worker.onerror = function (e) { document.title = 'failed ' + e.message; };
worker.postMessage('go');
)"},
                          {QStringLiteral("testapp/lib/w.mjs"),
                           "import dep from './dep.mjs';\nonmessage = function () { postMessage('worker ' + dep); };"},
                          {QStringLiteral("testapp/lib/dep.mjs"), "export default 'dep';"}});
  EXPECT_TRUE(WaitForCaption(QStringLiteral("worker dep"))) << form.windowTitle().toStdString();
}

TEST_F(MainFormEngineTest, PageWhoseHandlerNeverClosesKeepsTheWindow) {
  TMainForm &form = Open(R"(<!DOCTYPE html><title>Index</title>
<script>vkr.events.onCloseQuery = function () { document.title = "asked"; };</script>)");
  ASSERT_TRUE(WaitForCaption(QStringLiteral("Index")));
  EXPECT_FALSE(form.close());
  ASSERT_TRUE(WaitForCaption(QStringLiteral("asked")));
  EXPECT_FALSE(WaitUntil([&] { return !form.isVisible(); }, 500)) << "closed although the page did not close";
}

// Nothing can answer for an error page or a renderer that is gone: the window closes instead of staying for good.
TEST_F(MainFormEngineTest, ErrorPageLetsTheWindowClose) {
  TMainForm &form = Open("<!DOCTYPE html><title>Index</title>",
                         {QStringLiteral("com.example.engine"), QStringLiteral("https://127.0.0.1:1/none.html")});
  bool loaded = false;
  QObject::connect(&form, &TMainForm::NavigationCompleted, &form, [&] { loaded = true; });
  ASSERT_TRUE(WaitUntil([&] { return loaded; }, 30000));
  EXPECT_FALSE(form.close());
  EXPECT_TRUE(WaitUntil([&] { return !form.isVisible(); }, 30000));
}

TEST_F(MainFormEngineTest, GoneRendererLetsTheWindowClose) {
  TMainForm &form = Open("<!DOCTYPE html><title>Index</title>");
  ASSERT_TRUE(WaitForCaption(QStringLiteral("Index")));
  const QList<qint64> renderers = ForkedEngineProcesses();
  ASSERT_FALSE(renderers.isEmpty());
  for (const qint64 pid : renderers)
    ::kill(pid_t(pid), SIGKILL);
  // Once the form knows its renderer is gone, it answers "no page object" at once.
  std::optional<bool> present;
  form.BrowserForm()->QueryPageObject([&present](bool answer) { present = answer; });
  ASSERT_TRUE(WaitUntil([&] { return present.has_value(); }, 30000));
  EXPECT_FALSE(*present);
  EXPECT_FALSE(form.close());
  EXPECT_TRUE(WaitUntil([&] { return !form.isVisible(); }, 30000));
}

} // namespace
