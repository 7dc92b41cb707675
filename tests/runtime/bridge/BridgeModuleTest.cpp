// The bridge with all its operations, as the page reaches it: web messages in, replies and scripts out.
#include "BridgeFakes.h"
#include "runtime/bridge/BrowserExternalModule.h"
#include "runtime/host/AppArchiveFiles.h"
#include "runtime/host/ReplyWorkers.h"
#include "shared/archive/AppArchiveReader.h"
#include "shared/archive/AppArchiveWriter.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>

using namespace vantorel;
using namespace vantorel::test;

namespace {

// Wires a real TBrowserExternalModule to the fakes with an archive set, so it behaves as in a
// compiled app; its registry store lives in the temporary directory.
class BridgeModuleTest : public ::testing::Test {
protected:
  void SetUp() override {
    TBridgeServices services = TBridgeServices::Desktop();
    // The module's services hold this shared pointer, while the test keeps it to set answers and
    // read requests.
    services.FileDialogs = Dialogs;
    services.RegistryFilePath = Dir.path() + "/registry.store";
    Module = new TBrowserExternalModule(std::move(services));
    Module->SetBrowserForm(Host.Form);
    Module->MainForm = &Window;
    Module->ExeZip = &Host.Archive;
    Module->ProjectINI = &Host.Settings;
    // With an archive set, no runtime-only message may appear, so any call to ShowMessage fails
    // the test.
    Module->ShowMessage = [](const QString &) { FAIL() << "no runtime-only message in a compiled app"; };
    // The trailing slash makes relative paths resolve inside the temporary directory.
    Host.Form->Properties().AppDirPath = Dir.path() + "/";
  }
  // Module is a QPointer: if a test has already deleted the bridge it is null here, and nothing is
  // freed twice.
  void TearDown() override { delete Module.data(); }

  // The message is built through QJsonDocument, so it is always valid JSON carrying the uuid
  // exactly as given.
  void Call(int id, const QJsonObject &data, const QString &uuid = "u") {
    const QJsonObject message{{"id", id}, {"uuid", uuid}, {"data", data}};
    Module->BrowserWebMessageReceived(QString::fromUtf8(QJsonDocument(message).toJson()));
  }
  // Runs the event loop until the page has as many replies as expected, or a few seconds passed.
  void WaitForReplies(qsizetype count) {
    test::WaitUntil([this, count] { return Host.Form->Posted.size() >= count; }, 5000);
  }

  QTemporaryDir Dir;
  std::shared_ptr<TFakeFileDialogs> Dialogs = std::make_shared<TFakeFileDialogs>();
  TFakeBridgeHost Host;
  TFakeNotifications Notifications;
  // Each scoped replacement is declared after the fake it takes. It is therefore constructed after
  // that fake and destroyed before it.
  TFakeNotifications::TScopedReplacement NotificationsReplaced{Notifications};
  TFakeSessionControl Session;
  TFakeSessionControl::TScopedReplacement SessionReplaced{Session};
  TFakeDesktopShell Desktop;
  TFakeDesktopShell::TScopedReplacement DesktopReplaced{Desktop};
  QMainWindow Window;
  QPointer<TBrowserExternalModule> Module;
};

// Every operation answers exactly once, whatever it is given (except the close request, which never does).
TEST_F(BridgeModuleTest, EveryOperationRepliesOnceToAnyData) {
  // Wrong types and awkward strings for the members that operations read: quotes, backslashes, a
  // path climbing out of the app folder, and a bad file mask.
  const QJsonObject hostile{{"filePath", "x\"\\y"},
                            {"dirPath", QJsonArray{}},
                            {"items", "[{\"caption\""},
                            {"id", QJsonObject{}},
                            {"key", "\\\\"},
                            {"name", "\n"},
                            {"command", "true"},
                            {"fileMask", "[!"},
                            {"allDirs", true},
                            {"factor", "-0"},
                            {"state", "minimized"},
                            {"sourceFile", "/../vkr.ini"},
                            {"targetFile", "t"},
                            {"url", ""},
                            {"contents", "@@"}};
  for (const QJsonObject &data : {QJsonObject{}, hostile}) {
    for (const TBrowserExternalModule::TOperation &operation : TBrowserExternalModule::Operations()) {
      // 50001 is the close request, which never replies.
      if (operation.Id == 50001)
        continue;
      Host.Form->Posted.clear();
      // The uuid is the operation id, so a stray reply belonging to another call would fail the
      // uuid check.
      Call(operation.Id, data, QString::number(operation.Id));
      WaitForReplies(1);
      // After the first reply, one more pass of the event loop lets any second reply arrive before
      // the count is checked.
      QCoreApplication::processEvents();
      ASSERT_EQ(Host.Form->Posted.size(), 1) << operation.Call;
      QJsonParseError error{};
      const QJsonObject reply = QJsonDocument::fromJson(Host.Form->Posted.first().toUtf8(), &error).object();
      EXPECT_EQ(error.error, QJsonParseError::NoError) << operation.Call << Host.Form->Posted.first().toStdString();
      EXPECT_EQ(reply.value("uuid").toString(), QString::number(operation.Id)) << operation.Call;
    }
  }
}

TEST_F(BridgeModuleTest, CommandsDoNotHoldUpOtherCalls) {
  // The command sleeps half a second; the quick call sent after it must be answered first.
  Call(70003, QJsonObject{{"command", "sleep 0.5; echo done"}}, "slow");
  Call(10001, {}, "quick");
  // Only the quick reply is posted synchronously, so the command's reply comes later through the
  // event loop.
  ASSERT_EQ(Host.Form->Posted.size(), 1);
  EXPECT_TRUE(Host.Form->Posted.first().contains("\"quick\""));
  WaitForReplies(2);
  ASSERT_EQ(Host.Form->Posted.size(), 2);
  EXPECT_EQ(QJsonDocument::fromJson(Host.Form->Posted.last().toUtf8()).object().value("result"), "done\n");
}

// A large member goes to its file off the window's thread: calls made meanwhile are answered first, and a bridge
// freed before the copy ends sends nothing.
TEST_F(BridgeModuleTest, ExtractingALargeMemberDoesNotHoldUpOtherCalls) {
  // A 3 MiB member is written to a password-protected archive, which is then opened again for
  // reading.
  const QByteArray big(3 * 1024 * 1024, 'b');
  const QString archivePath = Dir.path() + "/app.zip";
  auto writer = TAppArchiveWriter::Create(archivePath, "secret");
  ASSERT_TRUE(writer);
  ASSERT_TRUE((*writer)->AddBytes(big, "app/big.bin"));
  ASSERT_TRUE((*writer)->Close());
  TAppArchiveReader reader;
  ASSERT_TRUE(reader.Open(test::ReadAll(archivePath), "secret"));
  const TAppArchiveFiles archive(reader);
  Module->ExeZip = &archive;
  // With DirName set to "app", the source "/big.bin" names the member app/big.bin.
  Host.Settings.DirName = "app";
  const QString target = Dir.path() + "/big.bin";

  // 30004 copies sourceFile from the archive to targetFile.
  Call(30004, QJsonObject{{"sourceFile", "/big.bin"}, {"targetFile", target}}, "extract");
  Call(10001, {}, "quick");
  ASSERT_EQ(Host.Form->Posted.size(), 1);
  EXPECT_TRUE(Host.Form->Posted.first().contains("\"quick\""));
  WaitForReplies(2);
  ASSERT_EQ(Host.Form->Posted.size(), 2);
  const QJsonObject extracted = QJsonDocument::fromJson(Host.Form->Posted.last().toUtf8()).object();
  EXPECT_EQ(extracted.value("uuid"), "extract");
  EXPECT_EQ(extracted.value("result"), true);
  // The extracted file must match the member byte for byte.
  EXPECT_TRUE(test::ReadAll(target) == big);

  Host.Form->Posted.clear();
  Call(30004, QJsonObject{{"sourceFile", "/big.bin"}, {"targetFile", target + ".2"}}, "freed");
  // Frees the bridge while the second copy runs. The archive's workers must still finish within
  // thirty seconds.
  delete Module.data();
  EXPECT_TRUE(test::WaitUntil([&archive] { return archive.Workers().RunningJobs() == 0; }, 30000));
  // Delivers any reply queued by the finished job; none may reach the page.
  QCoreApplication::processEvents();
  EXPECT_TRUE(Host.Form->Posted.isEmpty());
}

// The page may close the app while a dialog is open: the dialog's answer then goes nowhere.
TEST_F(BridgeModuleTest, ABridgeFreedWhileItsDialogIsOpenSendsNoReply) {
  for (const int id : {20001, 20002, 20003}) {
    // Each id starts from a fresh bridge: the old one is deleted, and SetUp builds another against
    // the same host and dialogs.
    delete Module.data();
    SetUp();
    Dialogs->Answer = "/chosen";
    // The dialog frees the bridge while it is open, as a page closing the app would.
    Dialogs->WhileOpen = [this] { delete Module.data(); };
    Call(id, {});
    // The QPointer turning null shows that the bridge really was freed inside the call.
    EXPECT_TRUE(Module.isNull()) << id;
    EXPECT_TRUE(Host.Form->Posted.isEmpty()) << id;
  }
}

TEST_F(BridgeModuleTest, MenuClicksAndNotificationClicksRunTheirEventScripts) {
  // The items arrive as a JSON string inside data. In the click scripts below, the id "007" comes
  // back as "7" and "w" as "0".
  Call(12001, QJsonObject{{"items", R"([{"caption": "Go", "id": "007"}, {"caption": "Word", "id": "w"}])"}});
  ASSERT_EQ(Window.menuBar()->actions().size(), 2);
  Window.menuBar()->actions()[0]->trigger();
  Window.menuBar()->actions()[1]->trigger();
  // A name that would break out of a script string literal; the click script must carry it escaped
  // exactly as TBridgeReply::String produces.
  const QString name = "n\"); alert(1); (\"";
  Call(11005, QJsonObject{{"name", name}, {"title", "T"}, {"body", "<b>B</b>"}});
  ASSERT_EQ(Notifications.Clicks.size(), 1u);
  EXPECT_EQ(Notifications.Shown, QStringList{"T|<b>B</b>"});
  // Firing the kept handler runs the notification's script in the page.
  Notifications.Clicks.front()();
  ASSERT_EQ(Host.Form->Scripts.size(), 3);
  EXPECT_EQ(Host.Form->Scripts[0], "vkr.events.onMainMenuItemClick(\"7\");");
  EXPECT_EQ(Host.Form->Scripts[1], "vkr.events.onMainMenuItemClick(\"0\");");
  EXPECT_EQ(Host.Form->Scripts[2], "vkr.events.onNotificationClick(" + TBridgeReply::String(name).Result + ");");
  // Once the bridge is freed, the kept handler must run without any effect.
  delete Module.data();
  Notifications.Clicks.front()(); // the bridge is gone: nothing happens
  EXPECT_EQ(Host.Form->Scripts.size(), 3);
}

TEST_F(BridgeModuleTest, NotificationsAnswerFalseWhereTheDesktopHasNone) {
  Notifications.Available = false;
  Call(11005, {});
  // With notifications unavailable, the call still answers, with result false.
  EXPECT_EQ(QJsonDocument::fromJson(Host.Form->Posted.first().toUtf8()).object().value("result"), false);
}

// Outside a compiled app a trusted page's runtime-only call shows its message and is never answered; an untrusted
// page's is answered at once with that message as the error, shows nothing, and the host hears of it.
TEST_F(BridgeModuleTest, RuntimeOnlyOperationsRefuseOutsideACompiledApp) {
  // Without an archive, the bridge runs outside a compiled app.
  Module->ExeZip = nullptr;
  QStringList messages;
  Module->ShowMessage = [&messages](const QString &text) { messages << text; };
  QStringList told;
  Module->OnDesktopCallRefused = [&told](const QString &call) { told << call; };
  for (const bool trusted : {true, false}) {
    SCOPED_TRACE(trusted ? "trusted" : "untrusted");
    // DesktopAllowed marks the page as trusted; both settings run through the same table of
    // runtime-only operations.
    Module->DesktopAllowed = trusted;
    messages.clear();
    told.clear();
    QStringList expected;
    for (const TBrowserExternalModule::TOperation &operation : TBrowserExternalModule::Operations()) {
      if (operation.Reach != TBrowserExternalModule::TReach::Runtime)
        continue;
      SCOPED_TRACE(operation.Call);
      const QString text = QString("Calls to %1() works only at runtime.").arg(operation.Call);
      Host.Form->Posted.clear();
      Call(operation.Id, {}, operation.Call);
      expected << operation.Call;
      // A trusted page sees the message, and its call stays unanswered.
      if (trusted) {
        EXPECT_EQ(messages.last(), text);
        EXPECT_TRUE(Host.Form->Posted.isEmpty());
        continue;
      }
      // An untrusted page gets an immediate failure reply carrying the same text, and no message
      // is shown.
      ASSERT_EQ(Host.Form->Posted.size(), 1) << "not answered at once";
      const QJsonObject reply = QJsonDocument::fromJson(Host.Form->Posted.first().toUtf8()).object();
      EXPECT_EQ(reply.value("uuid"), operation.Call);
      EXPECT_EQ(reply.value("success"), false);
      EXPECT_EQ(reply.value("result"), text);
    }
    // Lets queued work run before the counts are compared, so late messages or notices would be
    // caught.
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.size(), trusted ? expected.size() : 0);
    // The host hears of refused calls only for the untrusted page, one name per call, in table
    // order.
    EXPECT_EQ(told, trusted ? QStringList() : expected);
  }
}

// A page not trusted to reach the desktop: every operation that would is answered at once as refused, each time it
// is called, and does nothing, even with data it would act on; the host learns each refused call by its name. What
// stays in the page still answers.
TEST_F(BridgeModuleTest, DesktopOperationsRefuseWhileTheDesktopIsNotAllowed) {
  Module->ExeZip = nullptr;
  Module->ShowMessage = [](const QString &) {};
  Module->DesktopAllowed = false;
  QStringList refused;
  Module->OnDesktopCallRefused = [&refused](const QString &call) { refused << call; };
  const QString target = Dir.path() + "/written.txt";
  // Points at real targets under the temporary directory. Any operation that acted would leave a
  // file, folder, registry store or marker behind.
  const QJsonObject acting{{"filePath", target},
                           {"dirPath", Dir.path() + "/made"},
                           {"contents", "aGk="},
                           {"command", "touch " + Dir.path() + "/ran"},
                           {"key", "Software\\Test"},
                           {"name", "n"},
                           {"value", "v"},
                           {"title", "t"},
                           {"body", "b"}};
  QStringList expected;
  // Two rounds show that the refusal and its notice repeat on every call, not just the first.
  for (int round = 0; round < 2; ++round)
    for (const TBrowserExternalModule::TOperation &operation : TBrowserExternalModule::Operations()) {
      if (operation.Reach != TBrowserExternalModule::TReach::Desktop)
        continue;
      SCOPED_TRACE(operation.Call);
      // Putting the round in the uuid keeps the replies of the two rounds apart.
      const QString uuid = QString("%1-%2").arg(operation.Id).arg(round);
      Host.Form->Posted.clear();
      Call(operation.Id, acting, uuid);
      expected << operation.Call;
      ASSERT_EQ(Host.Form->Posted.size(), 1) << "not answered at once";
      const QJsonObject reply = QJsonDocument::fromJson(Host.Form->Posted.first().toUtf8()).object();
      EXPECT_EQ(reply.value("uuid"), uuid);
      EXPECT_EQ(reply.value("success"), false);
      EXPECT_EQ(reply.value("result"),
                QString("%1() is refused: this project's folder is not trusted.").arg(operation.Call));
    }
  QCoreApplication::processEvents();
  // Each refusal reaches the host by name, in call order, once per call across both rounds.
  EXPECT_EQ(refused, expected);
  Host.Form->Posted.clear();
  EXPECT_FALSE(QFile::exists(target));
  EXPECT_FALSE(QFile::exists(Dir.path() + "/made"));
  EXPECT_FALSE(QFile::exists(Dir.path() + "/registry.store"));
  EXPECT_FALSE(QFile::exists(Dir.path() + "/ran"));
  EXPECT_EQ(Dialogs->Count, 0);
  EXPECT_TRUE(Notifications.Shown.isEmpty());
  EXPECT_TRUE(Desktop.Opened.isEmpty());
  // A sample of operations that must belong to the desktop group; moving one out of it fails here.
  for (const char *call : {"vkr.shell.command", "vkr.files.writeTextFile", "vkr.registry.readValue",
                           "vkr.dialogs.openFile", "vkr.base64.decodeToFile", "vkr.folders.listFiles"})
    EXPECT_TRUE(expected.contains(call)) << call << " is not counted as reaching the desktop";

  // 10001 and 40005 are not desktop operations, so they still answer while trust is off.
  Call(10001, {}, "hello");
  Call(40005, {}, "temp");
  ASSERT_EQ(Host.Form->Posted.size(), 2);

  // Turning trust on lets the same write go through. This shows the earlier refusal came from
  // trust and not from the data.
  Module->DesktopAllowed = true;
  Call(30003, QJsonObject{{"filePath", target}, {"contents", "trusted"}}, "write");
  // Two replies are already posted, so the write's reply is the third.
  WaitForReplies(3);
  EXPECT_TRUE(test::ReadAll(target).contains("trusted"));
}

} // namespace
