/*
 * Tests TBrowserExternalModule on its own against a fake browser form. It covers how web messages
 * are read, which ones get a reply and what that reply holds, and how runtime-only and click
 * messages behave with and without an archive. It also covers how the close request and page
 * events reach the host and the page, and the path and operation-table rules. The fixture builds
 * the module with its default services and collects shown messages in a list. SetRuntime gives the
 * module an archive, which makes it behave as a compiled app.
 */
#include "runtime/host/FakeAppFiles.h"
#include "runtime/host/FakeBrowserForm.h"
#include "runtime/bridge/BrowserExternalModule.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>

using namespace vantorel;

namespace {

class BrowserExternalModuleTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = new test::TFakeBrowserForm;
    Module = new TBrowserExternalModule;
    Module->SetBrowserForm(Form);
    Module->ShowMessage = [this](const QString &text) { Messages << text; };
  }
  // Both are QPointers, so objects a test has already freed are skipped.
  void TearDown() override {
    delete Module.data();
    delete Form.data();
  }
  void SetRuntime() { Module->ExeZip = &Archive; }

  // Records a failure unless exactly one reply was posted. It returns an empty object when there
  // was none, so the caller's checks still run.
  QJsonObject OnlyReply() const {
    EXPECT_EQ(Form->Posted.size(), 1);
    return Form->Posted.isEmpty() ? QJsonObject{} : QJsonDocument::fromJson(Form->Posted.first().toUtf8()).object();
  }

  test::TFakeAppFiles Archive;
  QPointer<test::TFakeBrowserForm> Form;
  QPointer<TBrowserExternalModule> Module;
  QStringList Messages;
};

TEST_F(BrowserExternalModuleTest, ValidCallGetsExactlyOneReplyWithItsCorrelationId) {
  // The id may be a number or a quoted number, and extra data members are ignored.
  for (const char *message :
       {R"({"id": 10001, "uuid": "u-1", "data": {}})", R"({"id": "10001", "uuid": "u-1", "data": {"x": 1}})"}) {
    Form->Posted.clear();
    Module->BrowserWebMessageReceived(QString::fromUtf8(message));
    const QJsonObject reply = OnlyReply();
    EXPECT_EQ(reply.value("uuid").toString(), "u-1") << message;
    EXPECT_EQ(reply.value("success").toBool(), true) << message;
    EXPECT_EQ(reply.value("result").toString(), "2026.8") << message;
  }
}

TEST_F(BrowserExternalModuleTest, MalformedCallsGetNoReply) {
  // With an archive set, even the click signal is not a call and must not focus the browser.
  SetRuntime();
  const char *messages[] = {
      R"({"id": "abc", "uuid": "u", "data": {}})", // id not an integer
      R"({"id": 99999, "uuid": "u", "data": {}})", // id outside the table
      R"({"id": 10001.5, "uuid": "u", "data": {}})",
      R"({"id": 10001, "uuid": "u"})",             // no data
      R"({"id": 10001, "uuid": "u", "data": []})", // data not an object
      R"({"id": 10001, "uuid": "u", "data": null})",
      R"({"id": 10001, "data": {}})", // no correlation id
      R"({"id": null, "uuid": "u", "data": {}})",
      R"({"uuid": "u", "data": {}})",
      R"([10001, "u", {}])",
      R"("vkr-webbrowser-clicked")",              // in a compiled app this is no click
      R"({"id": 10001, "uuid": "u", "data": {})", // bad syntax
      R"(1], [2)",
      "",
  };
  for (const char *message : messages)
    Module->BrowserWebMessageReceived(QString::fromUtf8(message));
  EXPECT_TRUE(Form->Posted.isEmpty()) << Form->Posted.join('\n').toStdString();
  EXPECT_EQ(Form->FocusCount, 0);
}

TEST_F(BrowserExternalModuleTest, CraftedCorrelationIdCannotBreakOrForgeTheReply) {
  // Puts quotes, a newline, an escaped NUL and a closing script tag in the uuid; the reply must
  // still parse and echo it unchanged.
  const QString crafted = QStringLiteral("x\", \"success\": false, \"result\": 1}\n\\u0000</script>");
  QJsonObject call{{"id", 10001}, {"uuid", crafted}, {"data", QJsonObject{}}};
  Module->BrowserWebMessageReceived(QString::fromUtf8(QJsonDocument(call).toJson()));
  QJsonParseError error{};
  ASSERT_EQ(Form->Posted.size(), 1);
  const QJsonObject reply = QJsonDocument::fromJson(Form->Posted.first().toUtf8(), &error).object();
  ASSERT_EQ(error.error, QJsonParseError::NoError) << Form->Posted.first().toStdString();
  EXPECT_EQ(reply.value("uuid").toString(), crafted);
  EXPECT_EQ(reply.value("success").toBool(), true);
  // Exactly uuid, success and result: nothing in the uuid added a member.
  EXPECT_EQ(reply.keys().size(), 3);
}

TEST_F(BrowserExternalModuleTest, IsRuntimeTellsWhetherAnArchiveIsOpen) {
  // 10002 answers whether an archive is set.
  Module->BrowserWebMessageReceived(R"({"id": 10002, "uuid": "a", "data": {}})");
  EXPECT_EQ(OnlyReply().value("result"), QJsonValue(false));
  Form->Posted.clear();
  SetRuntime();
  Module->BrowserWebMessageReceived(R"({"id": 10002, "uuid": "a", "data": {}})");
  EXPECT_EQ(OnlyReply().value("result"), QJsonValue(true));
}

TEST_F(BrowserExternalModuleTest, RuntimeOnlyCallsOutsideACompiledAppShowTheirMessageAndGetNoReply) {
  // The first call is runtime-only and shows its message without a reply; the second answers even
  // without an archive.
  Module->BrowserWebMessageReceived(R"({"id": 60003, "uuid": "a", "data": {}})"); // window.getState
  Module->BrowserWebMessageReceived(R"({"id": 60005, "uuid": "b", "data": {}})"); // window.getTitle
  EXPECT_EQ(Messages, QStringList{"Calls to vkr.window.getState() works only at runtime."});
  EXPECT_EQ(OnlyReply().value("uuid").toString(), "b"); // getTitle answers in the preview too
  SetRuntime();
  Module->BrowserWebMessageReceived(R"({"id": 60003, "uuid": "a", "data": {}})");
  EXPECT_EQ(Messages.size(), 1);
  // Once an archive is set, the same runtime-only call is answered and shows nothing.
  EXPECT_EQ(Form->Posted.size(), 2);
}

// Any page can post the signal without a click: an untrusted one takes no keys with it.
TEST_F(BrowserExternalModuleTest, ClickSignalFocusesTheBrowserOnlyWithoutArchiveAndForATrustedPage) {
  Module->BrowserWebMessageReceived(R"("vkr-webbrowser-clicked")");
  EXPECT_EQ(Form->FocusCount, 1);
  // After trust is withdrawn, repeated signals neither focus the browser nor get a reply.
  Module->DesktopAllowed = false;
  for (int i = 0; i < 3; ++i)
    Module->BrowserWebMessageReceived(R"("vkr-webbrowser-clicked")");
  EXPECT_EQ(Form->FocusCount, 1);
  EXPECT_TRUE(Form->Posted.isEmpty());
}

TEST_F(BrowserExternalModuleTest, AppCloseRaisesItsEventAfterTheMessageAndNeverReplies) {
  int closes = 0;
  // The host frees everything in its handler, as a closing window does.
  Module->OnAppCloseRequest = [&](TBrowserExternalModule *sender) {
    EXPECT_EQ(sender, Module.data());
    ++closes;
    delete Form.data();
    sender->deleteLater();
  };
  Module->BrowserWebMessageReceived(R"({"id": 50001, "uuid": "c", "data": {}})");
  // The close event is raised from a posted event, not during the message itself. The handler,
  // which frees the form and the module, therefore runs after the message has been handled.
  EXPECT_EQ(closes, 0);
  ASSERT_TRUE(Form);
  EXPECT_TRUE(Form->Posted.isEmpty());
  QCoreApplication::sendPostedEvents();
  // Deferred deletions are flushed explicitly; afterwards both QPointers are null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(Form);
  EXPECT_FALSE(Module);
}

TEST_F(BrowserExternalModuleTest, NoErrorEscapesAndNothingIsPostedToAFreedForm) {
  // A throwing host handler must not let its exception escape the posted event.
  Module->OnAppCloseRequest = [](TBrowserExternalModule *) { throw std::runtime_error("host failed"); };
  Module->BrowserWebMessageReceived(R"({"id": 50001, "uuid": "c", "data": {}})");
  EXPECT_NO_THROW(QCoreApplication::sendPostedEvents());
  // With the form gone, a call and a close query must not throw.
  delete Form.data();
  EXPECT_NO_THROW(Module->BrowserWebMessageReceived(R"({"id": 10001, "uuid": "u", "data": {}})"));
  EXPECT_NO_THROW(Module->RaiseCloseQuery());
}

TEST_F(BrowserExternalModuleTest, EventsRunTheirScriptsInThePage) {
  const QString name = QStringLiteral("n\"); alert(1); (\"\\</script>");
  // Each event runs one script, in order; menu ids are passed as quoted text, negative ones
  // included.
  Module->RaiseCloseQuery();
  Module->RaiseMainMenuItemClick(12);
  Module->RaiseTrayMenuItemClick(-3);
  Module->RaiseTrayIconClick();
  Module->RaiseNotificationClick(name);
  ASSERT_EQ(Form->Scripts.size(), 5);
  EXPECT_EQ(Form->Scripts[0], "vkr.events.onCloseQuery();");
  EXPECT_EQ(Form->Scripts[1], "vkr.events.onMainMenuItemClick(\"12\");");
  EXPECT_EQ(Form->Scripts[2], "vkr.events.onTrayMenuItemClick(\"-3\");");
  EXPECT_EQ(Form->Scripts[3], "vkr.events.onTrayIconClick();");
  const QString prefix = "vkr.events.onNotificationClick(", suffix = ");";
  ASSERT_TRUE(Form->Scripts[4].startsWith(prefix) && Form->Scripts[4].endsWith(suffix));
  // Cuts out the argument and parses it as a JSON array element. This shows the script carries the
  // name as a valid string literal that reads back unchanged.
  const QString literal = Form->Scripts[4].mid(prefix.size(), Form->Scripts[4].size() - prefix.size() - suffix.size());
  EXPECT_EQ(QJsonDocument::fromJson(("[" + literal + "]").toUtf8()).array().first().toString(), name);
}

TEST(BrowserExternalModuleRules, PathsOutsideTheAppAreKeptOthersGoBelowIt) {
  // Absolute paths are kept. Relative ones, even those climbing with "..", are joined below the
  // app folder without normalizing, and a missing trailing slash on the folder is added.
  EXPECT_EQ(TBrowserExternalModule::AppRelativePath("/app/", "/etc/hosts"), "/etc/hosts");
  EXPECT_EQ(TBrowserExternalModule::AppRelativePath("/app/", "data/a.txt"), "/app/data/a.txt");
  EXPECT_EQ(TBrowserExternalModule::AppRelativePath("/app/", "../x"), "/app/../x");
  EXPECT_EQ(TBrowserExternalModule::AppRelativePath("/app", "data/a.txt"), "/app/data/a.txt");
}

TEST(BrowserExternalModuleRules, OperationTableHoldsSixtyOneDistinctCalls) {
  std::set<int> ids;
  std::set<std::string> calls;
  for (const auto &operation : TBrowserExternalModule::Operations()) {
    ids.insert(operation.Id);
    calls.insert(operation.Call);
    // FindOperation returns the table's own entry, not a copy.
    EXPECT_EQ(TBrowserExternalModule::FindOperation(operation.Id), &operation);
  }
  // The table holds 61 distinct ids and 61 distinct call names.
  EXPECT_EQ(ids.size(), 61u);
  EXPECT_EQ(calls.size(), 61u);
}

} // namespace
