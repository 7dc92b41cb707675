// One operation of every group, called by a page in the real engine (offscreen) through the page object.
#include "BrowserTestEnvironment.h"
#include "runtime/host/FakeAppFiles.h"
#include "runtime/bridge/BridgeFakes.h"
#include "runtime/bridge/BrowserExternalModule.h"
#include "ui/StylesUtils.h"
#include "support/TestSupport.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>

using namespace vantorel;

namespace {

const char *IndexHtml = R"HTML(<!doctype html><html><head><meta charset="utf-8"></head><body><script>
async function settle(promise) {
  try { return {ok: await promise}; } catch (e) { return {failed: e}; }
}
async function run() {
  const r = {};
  r.window = await settle(vkr.window.setZoom({factor: 1.5}).then(function () { return vkr.window.getTitle(); }));
  r.themes = await settle(vkr.themes.getThemes().then(function (names) { return names.length; }));
  r.dialogs = await settle(vkr.dialogs.openFile({title: 'Pick "one"', fileTypes: 'Text|*.txt'}));
  r.files = await settle(vkr.files.writeTextFile({filePath: 'out/a.txt', contents: 'x'})
                           .then(function () { return vkr.files.fileExists({filePath: 'out/a.txt'}); }));
  r.folders = await settle(vkr.folders.listFiles({dirPath: 'out', fileMask: '*.TXT', allDirs: true}));
  r.base64 = await settle(vkr.base64.decodeToFile({filePath: 'out/b.bin', contents: '!'}));
  r.app = await settle(vkr.app.inFullscreen());
  r.system = await settle(vkr.system.macAddresses().then(function (list) { return Array.isArray(list); }));
  r.shell = await settle(vkr.shell.command({command: 'printf "%s\\n" "a \\"b\\" \\\\ c"'}));
  r.registry = await settle(vkr.registry.writeValue({key: 'Software\\Engine', name: 'v', value: 'é'})
                              .then(function () { return vkr.registry.readValue({key: 'software\\engine', name: 'V'}); }));
  r.mainMenu = await settle(vkr.mainMenu.setItems({items: JSON.stringify([{caption: 'File', id: 1}])}));
  r.trayMenu = await settle(vkr.trayMenu.updateItem({id: 3}));
  r.notification = await settle(vkr.system.notification({name: 'n', title: 't', body: 'b'}));
  window.chrome.webview.postMessage({results: r});
}
window.addEventListener('load', function () {
  run().catch(function (e) { window.chrome.webview.postMessage({results: {error: String(e)}}); });
});
</script></body></html>)HTML";

TEST(BridgeOperationsEngine, APageReachesEveryGroup) {
  // Stops the test at once, with the module's error text, when the browser module could not be
  // loaded.
  ASSERT_TRUE(test::BrowserModuleError().isEmpty()) << test::BrowserModuleError().toStdString();
  QTemporaryDir dir;
  test::TFakeNotifications notifications;
  // The replacement lasts for this scope; being declared after the fake, it is destroyed before
  // it.
  const test::TFakeNotifications::TScopedReplacement replaced(notifications);
  test::TFakeAppFiles archive;
  archive.Add("myapp/index.html", IndexHtml);
  QMainWindow window;
  window.setWindowTitle("Engine \"test\"");
  auto *host = new QWidget;
  // The window takes ownership of the host widget.
  window.setCentralWidget(host);
  IBrowserForm *form = test::CreateAppForm(host, &archive);
  ASSERT_NE(form, nullptr);
  TBrowserFormProperties &properties = form->Properties();
  // Relative file paths of the page, such as out/a.txt, resolve under this directory, as the
  // folders check expects.
  properties.AppDirPath = dir.path() + "/";

  // The fake answers every open-file dialog with this path and records the options it was asked
  // with.
  auto dialogs = std::make_shared<test::TFakeFileDialogs>();
  dialogs->Answer = "/home/u/one.txt";
  TBridgeServices services = TBridgeServices::Desktop();
  services.FileDialogs = dialogs;
  // Keeps the registry's store inside the temporary directory, which is removed with it.
  services.RegistryFilePath = dir.path() + "/registry.store";
  // Parented to the window, so it is deleted along with it.
  auto *bridge = new TBrowserExternalModule(std::move(services), &window);
  bridge->ExeZip = &archive;
  bridge->MainForm = &window;
  bridge->SetBrowserForm(form);
  QJsonObject results;
  // The page's report and bridge calls share one channel: only a message with "results" is kept,
  // and everything else goes to the bridge.
  form->SetOnWebMessageReceived([&](const QString &json) {
    const QJsonObject message = QJsonDocument::fromJson(json.toUtf8()).object();
    if (message.contains("results"))
      results = message.value("results").toObject();
    else
      bridge->BrowserWebMessageReceived(json);
  });
  window.resize(800, 600);
  window.show();
  properties.StartPageURL = "file:///index.html";
  form->InitializeBrowser();
  ASSERT_TRUE(test::WaitUntil([&] { return !results.isEmpty(); }, 60000)) << "the page never reported";
  ASSERT_FALSE(results.contains("error")) << results.value("error").toString().toStdString();

  // A failed call has no "ok" field, so this returns an undefined value and every equality check
  // on that group fails.
  const auto ok = [&](const char *group) { return results.value(group).toObject().value("ok"); };
  EXPECT_EQ(ok("window"), "Engine \"test\"");
  EXPECT_DOUBLE_EQ(form->ZoomFactor(), 1.5);
  // The page returns only the number of theme names, not the names themselves.
  EXPECT_EQ(ok("themes"), 40);
  EXPECT_EQ(ok("dialogs"), "/home/u/one.txt");
  EXPECT_EQ(dialogs->Asked.Title, "Pick \"one\"");
  EXPECT_EQ(ok("files"), true);
  // The mask '*.TXT' matches a.txt, and the listing returns the full path under the app directory.
  EXPECT_EQ(ok("folders"), (QJsonArray{dir.path() + "/out/a.txt"}));
  EXPECT_TRUE(results.value("base64").toObject().contains("failed")) << "text that is no base64";
  // The window was shown normally, so it does not report fullscreen.
  EXPECT_EQ(ok("app"), false);
  EXPECT_EQ(ok("system"), true);
  EXPECT_EQ(ok("shell"), "a \"b\" \\ c\n");
  EXPECT_EQ(ok("registry"), "é");
  EXPECT_EQ(ok("mainMenu"), true);
  // One top-level item passed to setItems yields exactly one action on the window's menu bar.
  EXPECT_EQ(window.menuBar()->actions().size(), 1);
  // The tray menu has no items yet, so updating item 3 rejects with this exact message.
  EXPECT_EQ(results.value("trayMenu").toObject().value("failed"), "No menu items");
  EXPECT_EQ(ok("notification"), true);
  // The fake records each notification it shows as "title|body".
  EXPECT_EQ(notifications.Shown, QStringList{"t|b"});
}

} // namespace
