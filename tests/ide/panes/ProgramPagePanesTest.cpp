#include "ide/app/ActionImages.h"
#include "ide/panes/PageFacts.h"
#include "ide/panes/ProgramAboutDockForm.h"
#include "ide/panes/ProgramHelpDockForm.h"
#include "ide/panes/ProgramWebBrowserDockForm.h"
#include "ide/panes/ProgramWelcomeDockForm.h"
#include "runtime/browser/BrowserTestEnvironment.h"
#include "runtime/host/FakeBrowserForm.h"
#include "shared/config/ProgramConfig.h"
#include "shared/core/ProgramPaths.h"
#include "shared/core/SysUtils.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

using namespace vantorel;
using namespace vantorel::ide;
using vantorel::test::TFakeBrowserForm;

namespace {

class ProgramPagePanesTest : public ::testing::Test {
protected:
  ProgramPagePanesTest() : Config(Dir.filePath("General.xml")) {}

  // The pane sits in a panel, as in the main window, so a click in its page has a panel to give the focus to.
  template <class TPane, class... TArgs> TPane *MakePane(TArgs &&...args) {
    Form = new TFakeBrowserForm;
    auto *pane = new TPane(Form, Images, std::forward<TArgs>(args)..., &Panel);
    return pane;
  }

  // What the pane posted in answer to one message, or nothing.
  QStringList Answer(const QString &messageJson) {
    Form->Posted.clear();
    Form->OnWebMessageReceived(messageJson);
    return Form->Posted;
  }

  QTemporaryDir Dir;
  TProgramConfig Config;
  TActionImages Images;
  QWidget Panel;
  TFakeBrowserForm *Form = nullptr;
};

QString Hello(const QString &id, const QString &uuid = QStringLiteral("\"c0ffee00-0000-4000-8000-000000000001\"")) {
  return QStringLiteral("{\"id\": %1, \"uuid\": %2, \"data\": {}}").arg(id, uuid);
}

// Only hello (10001, as a number or as digits) with a correlation id is answered; everything else is dropped.
TEST_F(ProgramPagePanesTest, HelpPaneAnswersOnlyHello) {
  Config.GUI.DarkTheme = true;
  MakePane<TProgramHelpDockForm>(Config);
  const QString reply = QStringLiteral(
      "{\"uuid\": \"c0ffee00-0000-4000-8000-000000000001\", \"success\": true, \"result\": {\"dark_theme\": \"1\"}}");
  const struct {
    const char *Name;
    QString Message;
    QStringList Expected;
  } rows[] = {
      {"numeric id", Hello("10001"), {reply}},
      {"id as digits", Hello("\"10001\""), {reply}},
      {"another call", Hello("10002"), {}},
      {"id not an integer", Hello("\"hello\""), {}},
      {"fractional id", Hello("10001.5"), {}},
      {"no id", "{\"uuid\": \"u\", \"data\": {}}", {}},
      {"no correlation id", "{\"id\": 10001, \"data\": {}}", {}},
      {"not JSON", "{\"id\": 10001, \"uuid\":", {}},
      {"an array", "[10001, \"u\"]", {}},
      {"another string", "\"hello\"", {}},
      {"the click", "\"vkr-webbrowser-clicked\"", {}},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(Answer(row.Message), row.Expected);
  }
}

// A correlation id is the page's text: quoted in the reply, so it can neither break it nor add members to it.
TEST_F(ProgramPagePanesTest, CorrelationIdIsQuotedInTheReply) {
  MakePane<TProgramHelpDockForm>(Config);
  const QString hostile = QStringLiteral("x\", \"success\": false, \"result\": {\"dark_theme\": \"1\"}, \"y\": \"");
  const QJsonObject request{{"id", 10001}, {"uuid", hostile}};
  const QStringList posted = Answer(QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact)));
  ASSERT_EQ(posted.size(), 1);
  const QJsonObject reply = QJsonDocument::fromJson(posted.first().toUtf8()).object();
  EXPECT_EQ(reply.value("uuid").toString(), hostile);
  EXPECT_TRUE(reply.value("success").toBool());
  EXPECT_EQ(reply.value("result").toObject(), (QJsonObject{{"dark_theme", "0"}}));
}

// A click in a page makes its panel the one the user works in; keys the click put into the page stay there.
TEST_F(ProgramPagePanesTest, ClickGivesTheFocusToThePanel) {
  QWidget window;
  auto *elsewhere = new QLineEdit(&window);
  Panel.setParent(&window);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(test::WaitUntil([&] { return window.isActiveWindow(); }, 30000));
  MakePane<TProgramWelcomeDockForm>(Config);
  auto *field = new QLineEdit(Form); // in the page
  field->show();

  elsewhere->setFocus();
  EXPECT_TRUE(Answer("\"vkr-webbrowser-clicked\"").isEmpty());
  EXPECT_TRUE(Panel.hasFocus());

  field->setFocus();
  Answer("\"vkr-webbrowser-clicked\"");
  EXPECT_TRUE(field->hasFocus());
  Panel.setParent(nullptr);
}

TEST_F(ProgramPagePanesTest, WelcomeAndAboutReplies) {
  Config.Behaviour.ExecCount = 1;
  MakePane<TProgramWelcomeDockForm>(Config);
  EXPECT_EQ(QJsonDocument::fromJson(Answer(Hello("10001")).value(0).toUtf8()).object().value("result").toObject(),
            (QJsonObject{{"version", "2026.8"}, {"dark_theme", "0"}, {"exec_count", "1"}}));

  // The release date is the configured language's long date, not the system's locale's (nor a short date, which
  // reads differently from country to country).
  const struct {
    QString Language;
    QString Date; // the date without its weekday
  } languages[] = {{"en-US", "July 8, 2026"}, {"de-DE", "8. Juli 2026"}};
  for (const auto &language : languages) {
    SCOPED_TRACE(language.Language.toStdString());
    Config.GUI.Language = language.Language;
    Config.GUI.DarkTheme = true;
    MakePane<TProgramAboutDockForm>(Config);
    const QString reply = Answer(Hello("10001")).value(0);
    const QRegularExpression order("\"version\".*\"release_date\".*\"dark_theme\".*\"windows\"");
    EXPECT_TRUE(order.match(reply).hasMatch()) << "the members in their order: " << reply.toStdString();
    const QJsonObject result = QJsonDocument::fromJson(reply.toUtf8()).object().value("result").toObject();
    EXPECT_TRUE(result.value("release_date").toString().endsWith(language.Date))
        << result.value("release_date").toString().toStdString();
    EXPECT_EQ(result, (QJsonObject{{"version", "2026.8"},
                                   {"release_date", result.value("release_date")},
                                   {"dark_theme", "1"},
                                   {"windows", "<strong>Operating system:</strong> " +
                                                   TPageFacts::SystemName().toHtmlEscaped()}}));
  }
}

// The about page inserts the system's line as markup: the name in it goes in as text.
TEST_F(ProgramPagePanesTest, SystemNameIsEscapedForTheAboutPage) {
  const struct {
    QString Name;
    QString Line;
  } rows[] = {
      {"Debian GNU/Linux 12 (bookworm)", "<strong>Operating system:</strong> Debian GNU/Linux 12 (bookworm)"},
      {"<img src=x onerror=\"alert(1)\"> & Co",
       "<strong>Operating system:</strong> &lt;img src=x onerror=&quot;alert(1)&quot;&gt; &amp; Co"},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.Name.toStdString());
    EXPECT_EQ(TPageFacts::OperatingSystem(row.Name).second, row.Line);
  }
}

// The installation's pages get the page object; outside pages in the web pane never do.
TEST_F(ProgramPagePanesTest, WhatEachPaneServes) {
  TProgramPaths::SetProgramDirPath(Dir.path());
  MakePane<TProgramHelpDockForm>(Config);
  EXPECT_TRUE(Form->Properties().WithExternal);
  EXPECT_TRUE(Form->Properties().HandleRequests);
  EXPECT_EQ(Form->Properties().AppDirPath, Dir.path() + "/");
  EXPECT_EQ(Form->Properties().StartPageURL, "file:///Help/en-US/index.html") << "one of the form's own documents";
  EXPECT_FALSE(Form->Properties().AllowDebug);
  EXPECT_FALSE(Form->Properties().IsRuntime);
  EXPECT_EQ(Form->InitializeCount, 0) << "no browser before the first page";

  TProgramWebBrowserDockForm *web = MakePane<TProgramWebBrowserDockForm>();
  EXPECT_FALSE(Form->Properties().WithExternal);
  EXPECT_FALSE(Form->Properties().HandleRequests);
  EXPECT_TRUE(Answer(Hello("10001")).isEmpty()) << "an outside page is answered nothing";
  EXPECT_EQ(web->GoHomeAction(), nullptr);
  TProgramPaths::SetProgramDirPath(QString());
}

// A browser out of sight (its panel closed or behind another tab) still navigates; only a browser that does not
// exist yet takes the page as its start page.
TEST_F(ProgramPagePanesTest, PageShowingRule) {
  TProgramWelcomeDockForm *pane = MakePane<TProgramWelcomeDockForm>(Config);
  pane->ShowPage("file:///first.html");
  EXPECT_EQ(Form->Properties().StartPageURL, "file:///first.html");
  EXPECT_EQ(Form->InitializeCount, 1);
  EXPECT_TRUE(Form->Navigated.isEmpty());

  Form->Visible = false;
  pane->ShowPage("file:///second.html");
  EXPECT_EQ(Form->Navigated, QStringList{"file:///second.html"});
  EXPECT_EQ(Form->InitializeCount, 1);

  Form->Visible = true;
  pane->GoHomeAction()->trigger();
  EXPECT_EQ(Form->Navigated.value(1), TProgramPageDockForm::InstallationAddress(TProgramPaths::GetWelcomeIndexHtml()));
}

TEST_F(ProgramPagePanesTest, HistoryActionsFollowTheBrowser) {
  TProgramHelpDockForm *pane = MakePane<TProgramHelpDockForm>(Config);
  EXPECT_FALSE(pane->GoBackAction()->isEnabled());
  EXPECT_FALSE(pane->GoForwardAction()->isEnabled());
  Form->Back = true;
  Form->OnAddressChanged("file:///b.html");
  EXPECT_TRUE(pane->GoBackAction()->isEnabled());
  EXPECT_FALSE(pane->GoForwardAction()->isEnabled());
  pane->GoBackAction()->trigger();
  Form->Back = false;
  Form->Forward = true;
  Form->OnAddressChanged("file:///a.html");
  EXPECT_FALSE(pane->GoBackAction()->isEnabled());
  EXPECT_TRUE(pane->GoForwardAction()->isEnabled());
  pane->GoForwardAction()->trigger();
  EXPECT_EQ(Form->BackCount, 1);
  EXPECT_EQ(Form->ForwardCount, 1);
}

// The installation's pages are addressed within the installation folder, where the form serves its own documents;
// what an address would read as its syntax is escaped, and only what lies inside the folder is shortened.
TEST_F(ProgramPagePanesTest, InstallationAddresses) {
  const QString program = Dir.filePath("Install #1 50%?/");
  TProgramPaths::SetProgramDirPath(program);
  const struct {
    QString Path, Expected;
  } rows[] = {
      {program + "Help/en-US/index.html", "file:///Help/en-US/index.html"},
      {program + "Help/en-US/a b#?.html", "file:///Help/en-US/a%20b%23%3F.html"},
      {Dir.filePath("Install #1 50%?x/index.html"),
       QUrl::fromLocalFile(Dir.filePath("Install #1 50%?x/index.html")).toString(QUrl::FullyEncoded)},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.Path.toStdString());
    EXPECT_EQ(TProgramPageDockForm::InstallationAddress(row.Path), row.Expected);
  }
  TProgramPaths::SetProgramDirPath(QString());
}

// Topics open in the user's language when its help folder exists, else in English; the anchor stays the
// address's fragment.
TEST_F(ProgramPagePanesTest, HelpTopicAddresses) {
  const QString program = Dir.filePath("Install/");
  for (const char *folder : {"Help/en-US", "Help/de-DE"})
    ASSERT_TRUE(QDir().mkpath(program + folder));
  TProgramPaths::SetProgramDirPath(program);
  const struct {
    QString Language, Topic, Anchor, Expected;
  } rows[] = {
      {"en-US", "program-options.html", "#signing-options", "file:///Help/en-US/program-options.html#signing-options"},
      {"en-US", "", "#signing-options", "file:///Help/en-US/index.html"},
      {"en-US", "cli-compiler.html", "", "file:///Help/en-US/cli-compiler.html"},
      {"fr-FR", "app-options.html", "#general-options", "file:///Help/en-US/app-options.html#general-options"},
      {"de-DE", "edge-installer.html", "", "file:///Help/de-DE/edge-installer.html"},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE((row.Language + " " + row.Topic + row.Anchor).toStdString());
    EXPECT_EQ(TProgramHelpDockForm::TopicAddress(row.Language, row.Topic, row.Anchor), row.Expected);
  }

  // On a browser that does not exist yet, the topic is what it opens, not the index.
  Config.GUI.Language = "de-DE";
  TProgramHelpDockForm *pane = MakePane<TProgramHelpDockForm>(Config);
  pane->ShowHelpTopic("program-options.html", "#interface-options");
  EXPECT_EQ(Form->Properties().StartPageURL, "file:///Help/de-DE/program-options.html#interface-options");
  EXPECT_EQ(Form->InitializeCount, 1);
  TProgramPaths::SetProgramDirPath(QString());
}

// In the real engine: an outside page has no page object, even one that asks for it, in the web pane and in the
// help pane, which gives it to the installation's help only.
TEST_F(ProgramPagePanesTest, OutsidePagesInTheWebPaneGetNoPageObject) {
  ASSERT_TRUE(test::BrowserModuleError().isEmpty()) << test::BrowserModuleError().toStdString();
  test::TLoopbackHttpServer server;
  ASSERT_TRUE(server.IsListening());
  server.Answer("/site.html",
                {.Body = "<title>site</title><script>if (window.chrome && window.chrome.webview) "
                         "window.chrome.webview.postMessage({id: 10001, uuid: 'u', data: {}});</script>"});
  TProgramPaths::SetProgramDirPath(test::DistDir());
  Panel.resize(640, 480);
  Panel.show();
  const auto pageObject = [](TProgramPageDockForm &pane, const QString &title) {
    std::optional<bool> present;
    EXPECT_TRUE(test::WaitUntil([&] { return pane.BrowserForm().DocumentTitle() == title; }, 30000))
        << "the page never loaded: " << pane.BrowserForm().Address().toStdString();
    pane.BrowserForm().QueryPageObject([&](bool answer) { present = answer; });
    EXPECT_TRUE(test::WaitUntil([&] { return present.has_value(); }, 10000));
    return present.value_or(true);
  };

  TProgramWebBrowserDockForm web(test::PreparedBrowserModule().CreateBrowserForm(nullptr), Images, &Panel);
  web.ShowPage(server.Url("/site.html"));
  EXPECT_FALSE(pageObject(web, "site"));

  TProgramHelpDockForm help(test::PreparedBrowserModule().CreateBrowserForm(nullptr), Images, Config, &Panel);
  help.GoHome();
  EXPECT_TRUE(pageObject(help, "Vantorel Help"));
  help.ShowPage(server.Url("/site.html"));
  EXPECT_FALSE(pageObject(help, "site"));
  TProgramPaths::SetProgramDirPath(QString());
}

} // namespace
