#include "ide/app/ActionImages.h"
#include "ide/panes/PageFacts.h"
#include "ide/panes/ProgramAboutDockForm.h"
#include "ide/panes/ProgramHelpDockForm.h"
#include "ide/panes/ProgramWebBrowserDockForm.h"
#include "ide/panes/ProgramWelcomeDockForm.h"
#include "runtime/host/FakeBrowserForm.h"
#include "shared/config/ProgramConfig.h"
#include "shared/core/ProgramPaths.h"
#include "shared/core/SysUtils.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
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
  template <class TPane, class... TArgs>
  TPane *MakePane(TArgs &&...args) {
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

TEST_F(ProgramPagePanesTest, ClickGivesTheFocusToThePanel) {
  Panel.show();
  QApplication::setActiveWindow(&Panel);
  MakePane<TProgramWelcomeDockForm>(Config);
  EXPECT_TRUE(Answer("\"vkr-webbrowser-clicked\"").isEmpty());
  EXPECT_TRUE(Panel.hasFocus());
}

TEST_F(ProgramPagePanesTest, WelcomeAndAboutReplies) {
  Config.Behaviour.ExecCount = 1;
  MakePane<TProgramWelcomeDockForm>(Config);
  EXPECT_EQ(QJsonDocument::fromJson(Answer(Hello("10001")).value(0).toUtf8()).object().value("result").toObject(),
            (QJsonObject{{"version", "2026.8"}, {"dark_theme", "0"}, {"exec_count", "1"}}));

  // The release date follows the configured language, not the system's locale.
  const struct {
    QString Language;
    QString Date;
  } languages[] = {{"en-US", "7/8/26"}, {"de-DE", "08.07.26"}};
  for (const auto &language : languages) {
    SCOPED_TRACE(language.Language.toStdString());
    Config.GUI.Language = language.Language;
    Config.GUI.DarkTheme = true;
    MakePane<TProgramAboutDockForm>(Config);
    const QString reply = Answer(Hello("10001")).value(0);
    EXPECT_TRUE(QRegularExpression("\"version\".*\"release_date\".*\"dark_theme\".*\"windows\"").match(reply).hasMatch())
        << "the members in their order: " << reply.toStdString();
    const QJsonObject result = QJsonDocument::fromJson(reply.toUtf8()).object().value("result").toObject();
    EXPECT_EQ(result, (QJsonObject{{"version", "2026.8"},
                                   {"release_date", language.Date},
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
  EXPECT_EQ(Form->Properties().StartPageURL, Dir.path() + "/Help/en-US/index.html");
  EXPECT_FALSE(Form->Properties().AllowDebug);
  EXPECT_FALSE(Form->Properties().IsRuntime);
  EXPECT_EQ(Form->InitializeCount, 0) << "no browser before the first page";

  TProgramWebBrowserDockForm *web = MakePane<TProgramWebBrowserDockForm>();
  EXPECT_FALSE(Form->Properties().WithExternal);
  EXPECT_FALSE(Form->Properties().HandleRequests);
  EXPECT_FALSE(Form->OnWebMessageReceived) << "the form's own handler";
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
  EXPECT_EQ(Form->Navigated.value(1), TProgramPaths::GetWelcomeIndexHtml());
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

// Topics open in the user's language when its help folder exists, else in English; the anchor stays the
// address's fragment while what a path would read as syntax is escaped.
TEST_F(ProgramPagePanesTest, HelpTopicAddresses) {
  const QString program = Dir.filePath("Install #1 50%?/");
  for (const char *folder : {"Help/en-US", "Help/de-DE"})
    ASSERT_TRUE(QDir().mkpath(program + folder));
  TProgramPaths::SetProgramDirPath(program);
  const auto address = [&](const QString &relative) {
    return QUrl::fromLocalFile(program + relative).toString(QUrl::FullyEncoded);
  };
  const struct {
    QString Language, Topic, Anchor, Expected;
  } rows[] = {
      {"en-US", "program-options.html", "#signing-options", address("Help/en-US/program-options.html") +
                                                                "#signing-options"},
      {"en-US", "", "#signing-options", address("Help/en-US/index.html")},
      {"en-US", "cli-compiler.html", "", address("Help/en-US/cli-compiler.html")},
      {"fr-FR", "app-options.html", "#general-options", address("Help/en-US/app-options.html") + "#general-options"},
      {"de-DE", "edge-installer.html", "", address("Help/de-DE/edge-installer.html")},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE((row.Language + " " + row.Topic + row.Anchor).toStdString());
    EXPECT_EQ(TProgramHelpDockForm::TopicAddress(row.Language, row.Topic, row.Anchor), row.Expected);
  }

  // On a browser that does not exist yet, the topic is what it opens, not the index.
  Config.GUI.Language = "de-DE";
  TProgramHelpDockForm *pane = MakePane<TProgramHelpDockForm>(Config);
  pane->ShowHelpTopic("program-options.html", "#interface-options");
  EXPECT_EQ(Form->Properties().StartPageURL, address("Help/de-DE/program-options.html") + "#interface-options");
  EXPECT_EQ(Form->InitializeCount, 1);
  TProgramPaths::SetProgramDirPath(QString());
}

} // namespace
