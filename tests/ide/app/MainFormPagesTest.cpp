/*
 * Checks which page each command or help request shows, and in which dock panel, on a main window
 * whose browser forms are all fakes. The fixture points the program paths at the test distribution
 * and keeps the configuration file in a temporary folder, putting the paths back on destruction.
 * FakeBrowserForms gives the window a factory that makes a TFakeBrowserForm for every page pane,
 * so FormOf can cast each pane's browser back to the fake. Shown reads that fake's address. Each
 * test triggers actions or emits help signals, then compares the current document, the shown
 * address, the navigation list and how often the browser was initialized.
 */
#include "ide/app/MainActions.h"
#include "ide/app/MainForm.h"
#include "ide/options/AppOptionsDockForm.h"
#include "ide/options/ProgramOptionsDockForm.h"
#include "ide/panes/ProgramHelpDockForm.h"
#include "ide/project/AppsModule.h"
#include "runtime/host/FakeBrowserForm.h"
#include "shared/config/ProgramConfig.h"
#include "shared/core/Product.h"
#include "shared/core/ProgramPaths.h"
#include "shared/project/ProjectFile.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

using namespace vantorel;
using namespace vantorel::ide;
using vantorel::test::TFakeBrowserForm;

namespace {

// The main window with fake browser forms: what its commands show in the page panels.
class MainFormPagesTest : public ::testing::Test {
protected:
  // Config reads the file in Dir, so it depends on Dir being built first; the member order below
  // guarantees that.
  MainFormPagesTest() : Config(Dir.filePath("General.xml")) { TProgramPaths::SetProgramDirPath(test::DistDir()); }
  // Clears the program folder so later tests do not inherit this fixture's distribution path.
  ~MainFormPagesTest() override { TProgramPaths::SetProgramDirPath(QString()); }

  static TBrowserForms FakeBrowserForms() {
    // Only the first member, a factory that makes a new fake per pane, is given; the other two are
    // left value-initialized.
    return {[](QWidget *) -> IBrowserForm * { return new TFakeBrowserForm; }, {}, {}};
  }

  static TFakeBrowserForm &FormOf(const TMainForm &form, TDockPanelId id) {
    // A reference dynamic_cast throws std::bad_cast when the pane's browser is not a fake, which
    // ends the test rather than reading the wrong object.
    return dynamic_cast<TFakeBrowserForm &>(form.PagePane(id)->BrowserForm());
  }

  static QString Shown(const TMainForm &form, TDockPanelId id) {
    TFakeBrowserForm &browser = FormOf(form, id);
    // A pane that has not navigated shows its start page. For example, a help topic that opens the
    // closed help panel arrives as StartPageURL and leaves Navigated empty; only a later topic is
    // appended to Navigated.
    return browser.Navigated.isEmpty() ? browser.Properties().StartPageURL : browser.Navigated.last();
  }

  QTemporaryDir Dir;
  TProgramConfig Config;
};

TEST_F(MainFormPagesTest, HelpMenuCommandsShowTheirPages) {
  // The dark theme is why the website row expects "?theme=dark" after the address.
  Config.GUI.DarkTheme = true;
  TMainForm form(Config, {}, FakeBrowserForms());
  using enum TActionId;
  const struct {
    TActionId Action;
    TDockPanelId Panel;
    QString Page;
  } rows[] = {
      {ProgramHelp, TDockPanelId::Help, QString("file:///Help/en-US/index.html")},
      {ProgramAbout, TDockPanelId::About, QString("file:///About/en-US/index.html")},
      {WelcomeDockView, TDockPanelId::Welcome, QString("file:///Welcome/en-US/index.html")},
      {KeldaneWebsite, TDockPanelId::WebBrowser, TProduct::Website() + "?theme=dark"},
  };
  for (const auto &row : rows) {
    // Labels any failure in this pass with the action's menu text.
    SCOPED_TRACE(form.Action(row.Action)->text().toStdString());
    form.Action(row.Action)->trigger();
    EXPECT_EQ(form.DockSite().CurrentDocument(), form.Panel(row.Panel));
    EXPECT_EQ(Shown(form, row.Panel), row.Page);
    // A count of 1 means the browser is initialized once per panel, not once per command.
    EXPECT_EQ(FormOf(form, row.Panel).InitializeCount, 1);
  }
}

// Help asked for from anywhere shows the help panel at the topic, even when the panel was closed or its browser
// sits behind another tab.
TEST_F(MainFormPagesTest, HelpTopicsReachTheHelpPanel) {
  TMainForm form(Config, {}, FakeBrowserForms());
  TDockPanel *help = form.Panel(TDockPanelId::Help);
  // The help panel starts closed, so the first request below also has to open it.
  ASSERT_FALSE(form.DockSite().IsOpen(help));
  // The options form exists as a child of the window even before its pane is shown.
  auto *options = form.findChild<TProgramOptionsDockForm *>();
  ASSERT_NE(options, nullptr);

  emit options->HelpRequested("#behaviour-options");
  EXPECT_TRUE(form.DockSite().IsShowing(help));
  EXPECT_EQ(Shown(form, TDockPanelId::Help),
            TProgramHelpDockForm::TopicAddress("en-US", "program-options.html", "#behaviour-options"));

  form.Action(TActionId::ProgramOptions)->trigger();
  // The options tab now sits in front of the help panel, so the next topic must bring the panel
  // forward.
  ASSERT_FALSE(form.DockSite().IsShowing(help));
  form.ShowHelpTopic("cli-compiler.html", "");
  EXPECT_TRUE(form.DockSite().IsShowing(help));
  // One entry only: the first topic went in as the start page, and reopening does not initialize
  // again.
  EXPECT_EQ(FormOf(form, TDockPanelId::Help).Navigated,
            QStringList{TProgramHelpDockForm::TopicAddress("en-US", "cli-compiler.html", "")});
  EXPECT_EQ(FormOf(form, TDockPanelId::Help).InitializeCount, 1);
}

// F1 in a project's options shows the help of the page shown; the installer page's link shows its own page.
TEST_F(MainFormPagesTest, AppOptionsHelpReachesTheHelpPanel) {
  test::WriteAll(Dir.filePath("index.html"), "<html></html>");
  TAppProject project;
  project.IndexHtmlFilePath = Dir.filePath("index.html");
  ASSERT_TRUE(TProjectFile::SaveToFile(project, Dir.filePath("App.vkr")));
  TMainForm form(Config, {}, FakeBrowserForms());
  form.show();
  ASSERT_NE(form.AppsModule().OpenApp(Dir.filePath("App.vkr")), nullptr);
  form.Action(TActionId::AppOptions)->trigger();
  auto *options = form.findChild<TAppOptionsDockForm *>();
  ASSERT_NE(options, nullptr);
  options->SetOptionTab(TAppOptionsDockForm::SecurityPage);
  // Only a key release is sent to the tree. The security page maps to the "#security-options"
  // anchor of app-options.html.
  QTest::keyRelease(options->TreeView(), Qt::Key_F1);
  EXPECT_TRUE(form.DockSite().IsShowing(form.Panel(TDockPanelId::Help)));
  EXPECT_EQ(Shown(form, TDockPanelId::Help),
            TProgramHelpDockForm::TopicAddress("en-US", "app-options.html", "#security-options"));

  // The two-argument signal names its own page, so help shows that page with no anchor.
  emit options->HelpRequested("edge-installer.html", "");
  EXPECT_EQ(Shown(form, TDockPanelId::Help), TProgramHelpDockForm::TopicAddress("en-US", "edge-installer.html", ""));
}

// F1 pressed and released in either options pane or either AI pane, the window active, shows the help at the
// pane's topic and only there: the window's own F1 (the help index) does not fire on the way.
TEST_F(MainFormPagesTest, F1InAPaneOpensOnlyThePanesTopic) {
  test::WriteAll(Dir.filePath("index.html"), "<html></html>");
  TAppProject project;
  project.IndexHtmlFilePath = Dir.filePath("index.html");
  ASSERT_TRUE(TProjectFile::SaveToFile(project, Dir.filePath("App.vkr")));
  TMainForm form(Config, {}, FakeBrowserForms());
  form.show();
  form.activateWindow();
  // Key clicks reach the focused widget only while the window is active, so the test waits up to 5
  // seconds for that.
  ASSERT_TRUE(test::WaitUntil([&] { return form.isActiveWindow(); }, 5000));
  ASSERT_NE(form.AppsModule().OpenApp(Dir.filePath("App.vkr")), nullptr);
  const QString index = TProgramHelpDockForm::TopicAddress("en-US", "", "");
  int indexShown = 0;
  // Counts triggers of the window's help-index command; any count above 0 means the window's own
  // F1 fired as well.
  QObject::connect(form.Action(TActionId::ProgramHelp), &QAction::triggered, [&] { ++indexShown; });
  // The widget that has the keys once the command has shown the pane.
  const auto optionsTree = [&](TActionId action) -> QWidget * {
    if (action == TActionId::ProgramOptions)
      return form.findChild<TProgramOptionsDockForm *>()->TreeView();
    return form.findChild<TAppOptionsDockForm *>()->TreeView();
  };
  const auto promptMemo = [&](const char *name) -> QWidget * {
    // The prompt memos are found by object name and given focus here, because no command focuses
    // them.
    auto *memo = form.findChild<QPlainTextEdit *>(name);
    memo->setFocus();
    return memo;
  };
  const struct {
    const char *Name;
    TActionId Open;
    // A std::function lets lambdas of different types share one array.
    std::function<QWidget *()> Keys;
    QString Topic;
  } rows[] = {
      {"app options", TActionId::AppOptions, [&] { return optionsTree(TActionId::AppOptions); },
       TProgramHelpDockForm::TopicAddress("en-US", "app-options.html", "#interface-options")},
      {"program options", TActionId::ProgramOptions, [&] { return optionsTree(TActionId::ProgramOptions); },
       TProgramHelpDockForm::TopicAddress("en-US", "program-options.html", "#interface-options")},
      {"code generation", TActionId::AIToolsCodGen, [&] { return promptMemo("CodeGenerationPromptMemo"); },
       TProgramHelpDockForm::TopicAddress("en-US", "index.html", "#ai-code-generation")},
      {"chat conversation", TActionId::AIToolsChatConv, [&] { return promptMemo("ChatConversationPromptMemo"); },
       TProgramHelpDockForm::TopicAddress("en-US", "index.html", "#ai-chat")},
  };
  // Reads the shipped help index so each anchor used on index.html can be checked to exist.
  const QByteArray help = test::ReadAll(test::DistDir() + "Help/en-US/index.html");
  for (const auto &row : rows) {
    SCOPED_TRACE(row.Name);
    form.Action(row.Open)->trigger();
    QWidget *keys = row.Keys();
    // The focus may arrive after the command returns, so the test waits for it before pressing F1.
    ASSERT_TRUE(test::WaitUntil([&] { return keys->hasFocus(); }, 5000));
    QTest::keyClick(keys, Qt::Key_F1);
    EXPECT_EQ(indexShown, 0);
    EXPECT_EQ(Shown(form, TDockPanelId::Help), row.Topic);
    // Takes the text after the first '#'. For example, ".../index.html#ai-chat" gives "ai-chat",
    // which is then looked up as id="ai-chat".
    const QString anchor = row.Topic.section('#', 1);
    if (row.Topic.contains("/index.html#")) {
      EXPECT_TRUE(help.contains("id=\"" + anchor.toUtf8() + "\"")) << "the help page has the anchor";
    }
  }
  TFakeBrowserForm &helpForm = FormOf(form, TDockPanelId::Help);
  // The index must appear neither as a navigation nor as the start page.
  EXPECT_FALSE(helpForm.Navigated.contains(index) || helpForm.Properties().StartPageURL == index)
      << "the help index was shown on the way";
}

// Saved program options (a new theme) show in the welcome page at once, even while another tab hides it.
TEST_F(MainFormPagesTest, SavingProgramOptionsReloadsTheWelcomePage) {
  TMainForm form(Config, {}, FakeBrowserForms());
  form.Action(TActionId::WelcomeDockView)->trigger();
  // The options tab hides the welcome page before the save.
  form.Action(TActionId::ProgramOptions)->trigger();
  form.UpdateProgramOptionsAfterSave();
  // Exactly one navigation to the welcome address shows that it reloaded even while hidden.
  EXPECT_EQ(FormOf(form, TDockPanelId::Welcome).Navigated, QStringList{QString("file:///Welcome/en-US/index.html")});
}

} // namespace
