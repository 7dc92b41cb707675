#include "ide/app/MainActions.h"
#include "ide/app/MainForm.h"
#include "ide/dialogs/NewAppIndexFileForm.h"
#include "ide/project/AppModule.h"
#include "ide/project/AppsModule.h"
#include "ide/panes/AppMainDockForm.h"
#include "ide/options/AppOptionsDockForm.h"
#include "ide/options/ProgramOptionsDockForm.h"
#include "shared/config/ProgramConfig.h"
#include "shared/core/ProgramPaths.h"
#include "shared/project/ProjectFile.h"
#include "support/TestSupport.h"
#include "../compile/FakeClock.h"
#include "ui/FormFont.h"
#include "ide/compile/ProgramMessagesDockForm.h"

#include <QAction>
#include <QCheckBox>
#include <QDropEvent>
#include <QEventLoop>
#include <QTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <gtest/gtest.h>

using namespace vantorel;
using namespace vantorel::ide;

namespace {

class MainFormTest : public ::testing::Test {
protected:
  MainFormTest() : Config(Dir.filePath("General.xml")) { TProgramPaths::SetProgramDirPath(vantorel::test::DistDir()); }
  ~MainFormTest() override { TProgramPaths::SetProgramDirPath(QString()); }

  QString WriteProject(const QString &name) {
    TAppProject project;
    project.AppName = name;
    project.IndexHtmlFilePath = Dir.filePath("index.html");
    const QString path = Dir.filePath(name);
    EXPECT_TRUE(TProjectFile::SaveToFile(project, path));
    return path;
  }

  static QString LayoutFilePath() { return TProgramPaths::GetUserConfigDir() + "ProgramLayout.xml"; }

  QTemporaryDir Dir;
  TProgramConfig Config;
};

TEST_F(MainFormTest, CommandsFollowTheCurrentProject) {
  TMainForm form(Config, {});
  using enum TActionId;
  const auto enabled = [&](std::initializer_list<TActionId> ids) {
    QList<bool> states;
    for (const TActionId id : ids)
      states << form.Action(id)->isEnabled();
    return states;
  };
  const std::initializer_list<TActionId> watched{Save, SaveAs, Close, CloseOthers, CloseAll, CompileApp, AppOptions};

  // Close closes the welcome page in front.
  EXPECT_EQ(enabled(watched), (QList<bool>{false, false, true, false, false, false, false}));
  form.AppsModule().OpenApp(WriteProject("One.vkr"));
  EXPECT_EQ(enabled(watched), (QList<bool>{true, true, true, false, true, true, true}));
  form.AppsModule().OpenApp(WriteProject("Two.vkr"));
  EXPECT_TRUE(form.Action(CloseOthers)->isEnabled());

  // The program options pane takes the commands from the projects; Save then saves the options.
  form.Action(ProgramOptions)->trigger();
  EXPECT_EQ(form.AppsModule().CurrentApp(), nullptr);
  EXPECT_EQ(enabled(watched), (QList<bool>{true, false, true, false, true, false, false}));
  // Entering a tool panel keeps the current project, and Compile with it.
  for (const TDockPanelId id : {TDockPanelId::Messages, TDockPanelId::AICodGen, TDockPanelId::AIChatConv}) {
    SCOPED_TRACE(form.Panel(id)->Caption().toStdString());
    form.AppsModule().SetCurrentApp(form.AppsModule().AppsList().first());
    emit form.Panel(id)->Entered();
    EXPECT_NE(form.AppsModule().CurrentApp(), nullptr);
    EXPECT_TRUE(form.Action(CompileApp)->isEnabled());
  }
}

// Without a current project, Close closes the document in front as its tab's close button does, and is enabled
// exactly while there is such a document; with a project it closes the project.
TEST_F(MainFormTest, CloseClosesTheProjectElseTheDocumentInFront) {
  TMainForm form(Config, {});
  QAction *close = form.Action(TActionId::Close);
  TDockPanel *welcome = form.Panel(TDockPanelId::Welcome);
  ASSERT_EQ(form.DockSite().CurrentDocument(), welcome);
  EXPECT_TRUE(close->isEnabled()) << "the welcome page's tab can be closed";
  close->trigger();
  EXPECT_FALSE(form.DockSite().IsOpen(welcome));
  EXPECT_FALSE(close->isEnabled()) << "no document left to close";

  form.AppsModule().OpenApp(WriteProject("One.vkr"));
  form.Action(TActionId::WelcomeDockView)->trigger();
  form.AppsModule().SetCurrentApp(form.AppsModule().AppsList().first());
  close->trigger();
  EXPECT_TRUE(form.AppsModule().AppsList().isEmpty()) << "the current project closes first";
  EXPECT_TRUE(form.DockSite().IsOpen(welcome));
  EXPECT_TRUE(close->isEnabled());
}

// Where a form or a control names its font, it has that family where it is installed, else the desktop's font, at
// the size named.
TEST_F(MainFormTest, FormsAndControlsHaveTheFontsTheyName) {
  TMainForm form(Config, {});
  const auto named = [&](const char *name) { return form.findChild<QWidget *>(name); };
  const struct {
    const char *Name;
    QWidget *Widget;
    QFont Font;
  } rows[] = {
      {"main window", &form, TFormFont::OfPoints("Tahoma", 8)},
      {"menu bar", form.menuBar(), TFormFont::OfPoints("Segoe UI", 9)},
      {"File menu", form.menuBar()->actions().first()->menu(), TFormFont::OfPoints("Segoe UI", 9)},
      {"code generation pane", named("ProgramAICodGenDockForm"), TFormFont::OfPoints("Tahoma", 8)},
      {"its heading", named("CodeGenerationLabel"), TFormFont::Of("Tahoma", 19)},
      {"chat pane", named("ProgramAIChatConvDockForm"), TFormFont::OfPoints("Tahoma", 8)},
      {"its heading", named("ChatConversationLabel"), TFormFont::Of("Tahoma", 19)},
      {"Options saved", named("OptionsSavedPanel"), TFormFont::Of("Tahoma", 12)},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.Name);
    ASSERT_NE(row.Widget, nullptr);
    EXPECT_EQ(row.Widget->font(), row.Font);
  }
}

// New asks for the index page first; only a page confirmed with OK makes a project, bound to that page.
TEST_F(MainFormTest, NewCreatesAProjectOnTheChosenIndexPageOnlyOnOk) {
  TMainForm form(Config, {});
  form.show();
  const QString page = Dir.filePath("index.html");
  QFile file(page);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const auto answer = [&](bool confirm) {
    vantorel::test::AnswerNextDialog([&, confirm](QDialog &dialog) {
      auto *indexForm = qobject_cast<TNewAppIndexFileForm *>(&dialog);
      ASSERT_NE(indexForm, nullptr) << "New asks for the index page";
      indexForm->AppIndexFileEdit()->setText(page);
      if (confirm)
        indexForm->OkButton()->click();
      else
        dialog.reject();
    });
    form.Action(TActionId::NewApp)->trigger();
  };

  answer(false);
  EXPECT_TRUE(form.AppsModule().AppsList().isEmpty()) << "Cancel creates nothing";
  answer(true);
  ASSERT_EQ(form.AppsModule().AppsList().size(), 1);
  const TAppModule *app = form.AppsModule().CurrentApp();
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->Project().IndexHtmlFilePath, page);
  EXPECT_EQ(app->AppName(), "New App 1");
  EXPECT_TRUE(app->FilePath().isEmpty()) << "a new project is not saved until asked";
}

// A project's first save enables the commands that need its file at once, with no menu opened: the commands follow
// the state whenever the program is idle.
TEST_F(MainFormTest, FirstSaveEnablesTheFileCommandsAtOnce) {
  TMainForm form(Config, {});
  form.show();
  const QString path = Dir.filePath("Saved.vkr");
  form.AppsModule().CreateApp(Dir.filePath("index.html"));
  ASSERT_FALSE(form.Action(TActionId::AppOptions)->isEnabled());
  vantorel::test::AnswerNextDialog([&](QDialog &dialog) {
    auto *fileDialog = qobject_cast<QFileDialog *>(&dialog);
    ASSERT_NE(fileDialog, nullptr) << "the first save asks for the file";
    fileDialog->selectFile(path);
    dialog.accept();
  });
  form.Action(TActionId::Save)->trigger();
  ASSERT_TRUE(QFileInfo::exists(path));
  // The program's own loop, which waits for events when it has none (a loop that only polls is never idle).
  QEventLoop loop;
  QTimer::singleShot(0, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_TRUE(form.Action(TActionId::AppOptions)->isEnabled());
  EXPECT_TRUE(form.Action(TActionId::CreateAppBat)->isEnabled());
}

// The recent lists show the files that still exist, newest first.
TEST_F(MainFormTest, RecentFilesListTheProjectsThatExist) {
  const QString kept = WriteProject("Kept.vkr");
  const QString gone = Dir.filePath("Gone.vkr");
  Config.RecentFiles.RecentOpenedFiles = {gone, kept};
  TMainForm form(Config, {});
  form.show();
  QAction *recent = form.Action(TActionId::RecentFiles);
  const auto captions = [&] {
    QStringList texts;
    for (const QAction *item : recent->menu()->actions())
      texts << (item->isSeparator() ? QStringLiteral("-") : item->text());
    return texts;
  };
  EXPECT_TRUE(recent->isEnabled());
  EXPECT_EQ(captions(), (QStringList{kept, "-"}));

  // The button opens the newest entry, which is gone: nothing opens.
  recent->trigger();
  EXPECT_TRUE(form.AppsModule().AppsList().isEmpty());
  recent->menu()->actions().first()->trigger();
  ASSERT_EQ(form.AppsModule().AppsList().size(), 1);
  EXPECT_EQ(form.AppsModule().CurrentApp()->FilePath(), kept);
  EXPECT_EQ(Config.RecentFiles.RecentOpenedFiles.value(0), kept);
}

// The program options clear the history at once: the Recents menu and button follow without a save. Their button
// is enabled by the history as it is when the pane shows, not as it was at its first showing.
TEST_F(MainFormTest, ClearingTheHistoryInTheProgramOptionsEmptiesTheRecentLists) {
  TMainForm form(Config, {});
  form.show();
  form.Action(TActionId::ProgramOptions)->trigger();
  auto *options = form.findChild<TProgramOptionsDockForm *>();
  ASSERT_NE(options, nullptr);
  EXPECT_FALSE(options->DeleteRecentFilesButton()->isEnabled());
  form.DockSite().ClosePanel(form.Panel(TDockPanelId::ProgramOptions));
  ASSERT_NE(form.AppsModule().OpenApp(WriteProject("Recent.vkr")), nullptr);
  QAction *recent = form.Action(TActionId::RecentFiles);
  ASSERT_TRUE(recent->isEnabled());
  ASSERT_FALSE(recent->menu()->actions().isEmpty());

  form.Action(TActionId::ProgramOptions)->trigger();
  ASSERT_TRUE(options->DeleteRecentFilesButton()->isEnabled());
  options->DeleteRecentFilesButton()->click();
  EXPECT_TRUE(Config.RecentFiles.RecentOpenedFiles.isEmpty());
  EXPECT_FALSE(recent->isEnabled());
  EXPECT_TRUE(recent->menu()->actions().isEmpty()) << "the menu still lists the cleared history";
}

// The shortcuts belong to the window: they work wherever the focus is in it.
TEST_F(MainFormTest, ShortcutsWorkWhereverTheFocusIs) {
  TMainForm form(Config, {});
  form.show();
  form.activateWindow();
  ASSERT_TRUE(vantorel::test::WaitUntil([&] { return form.isActiveWindow(); }, 5000));
  TAppModule *app = form.AppsModule().OpenApp(WriteProject("Keys.vkr"));
  ASSERT_NE(app, nullptr);
  form.DockSite().ShowPanel(form.Panel(TDockPanelId::Messages));
  TDockPanel *codeGeneration = form.Panel(TDockPanelId::AICodGen);
  const struct {
    const char *Name;
    QWidget *Focus;
  } rows[] = {
      {"project's inner panel", app->DockForm()->AppIndexDockPanel()},
      {"document tabs", form.DockSite().DocumentArea()->tabBar()},
      {"messages panel", form.Panel(TDockPanelId::Messages)},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.Name);
    form.DockSite().ClosePanel(codeGeneration);
    row.Focus->setFocusPolicy(Qt::StrongFocus);
    row.Focus->setFocus();
    QTest::keyClick(row.Focus, Qt::Key_F2);
    EXPECT_TRUE(form.DockSite().IsOpen(codeGeneration));
  }
}

// Save copies the app options into the project and writes it while their pane shows, and only then; the pane's
// link leads to the signing tools of the program options.
TEST_F(MainFormTest, SaveWritesTheAppOptionsWhileTheirPaneShows) {
  vantorel::test::WriteAll(Dir.filePath("index.html"), "<html></html>");
  const QString path = WriteProject("Options.vkr");
  TMainForm form(Config, {});
  form.show();
  form.activateWindow();
  ASSERT_TRUE(vantorel::test::WaitUntil([&] { return form.isActiveWindow(); }, 5000));
  TAppModule *app = form.AppsModule().OpenApp(path);
  ASSERT_NE(app, nullptr);
  form.Action(TActionId::AppOptions)->trigger();
  TDockPanel *panel = app->DockForm()->AppOptionsDockPanel();
  auto *pane = qobject_cast<TAppOptionsDockForm *>(panel->Content());
  ASSERT_NE(pane, nullptr);
  ASSERT_TRUE(pane->isVisible());
  EXPECT_TRUE(pane->TreeView()->hasFocus());
  auto *company = pane->findChild<QLineEdit *>("AppCompanyNameEdit");
  company->setText("Saved company");
  form.Action(TActionId::Save)->trigger();
  EXPECT_TRUE(vantorel::test::ReadAll(path).contains("<CompanyName>Saved company</CompanyName>"));
  EXPECT_FALSE(app->IsModified());

  // A refused index page leaves the file as it was.
  auto *index = pane->findChild<QLineEdit *>("AppIndexEdit");
  index->clear();
  const QByteArray saved = vantorel::test::ReadAll(path);
  form.Action(TActionId::Save)->trigger();
  EXPECT_EQ(vantorel::test::ReadAll(path), saved);
  index->setText(Dir.filePath("index.html"));

  // Edits stay in the closed pane and go with the next save all the same.
  app->DockForm()->DockSite().ClosePanel(panel);
  company->clear();
  QTest::keyClicks(company, "Typed while closed");
  form.Action(TActionId::Save)->trigger();
  EXPECT_TRUE(vantorel::test::ReadAll(path).contains("<CompanyName>Typed while closed</CompanyName>"));
  form.Action(TActionId::AppOptions)->trigger();
  EXPECT_EQ(company->text(), "Typed while closed");

  emit pane->SigningToolsRequested();
  EXPECT_TRUE(form.DockSite().IsShowing(form.Panel(TDockPanelId::ProgramOptions)));
  auto *programOptions = qobject_cast<TProgramOptionsDockForm *>(form.Panel(TDockPanelId::ProgramOptions)->Content());
  ASSERT_NE(programOptions, nullptr);
  EXPECT_EQ(programOptions->CurrentPage(), TProgramOptionsDockForm::SigningToolsPage);
  EXPECT_EQ(form.focusWidget(), programOptions->TreeView()) << "F1 would not reach the program options";
}

// The command opens the options on their first page the first time and on the page left afterwards, its tree
// showing that page's node; it takes away an "Options saved" left over from the last save.
TEST_F(MainFormTest, ProgramOptionsCommandShowsThePageWithItsNode) {
  TMainForm form(Config, {});
  form.show();
  form.Action(TActionId::ProgramOptions)->trigger();
  auto *pane = qobject_cast<TProgramOptionsDockForm *>(form.Panel(TDockPanelId::ProgramOptions)->Content());
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->CurrentPage(), TProgramOptionsDockForm::InterfacePage);
  ASSERT_NE(pane->TreeView()->currentItem(), nullptr);
  EXPECT_EQ(pane->TreeView()->currentItem()->text(0), "Interface");

  pane->SetOptionTab(TProgramOptionsDockForm::OllamaAIPage);
  form.Action(TActionId::Save)->trigger();
  ASSERT_TRUE(pane->OptionsSavedPanel()->isVisible());
  form.DockSite().ShowPanel(form.Panel(TDockPanelId::Welcome));
  form.Action(TActionId::ProgramOptions)->trigger();
  EXPECT_EQ(pane->CurrentPage(), TProgramOptionsDockForm::OllamaAIPage);
  EXPECT_EQ(pane->TreeView()->currentItem()->text(0), "Ollama AI");
  EXPECT_FALSE(pane->OptionsSavedPanel()->isVisible());
}

// A press anywhere on an options page (a control on it included) brings the options panel forward from behind
// another tab, in the main window and in a project alike.
TEST_F(MainFormTest, APressOnAnOptionsPageBringsItsPanelForward) {
  vantorel::test::WriteAll(Dir.filePath("index.html"), "<html></html>");
  TMainForm form(Config, {});
  form.show();
  form.Action(TActionId::ProgramOptions)->trigger();
  auto *program = qobject_cast<TProgramOptionsDockForm *>(form.Panel(TDockPanelId::ProgramOptions)->Content());
  ASSERT_NE(program, nullptr);
  TAppModule *app = form.AppsModule().OpenApp(WriteProject("Pressed.vkr"));
  ASSERT_NE(app, nullptr);
  form.Action(TActionId::AppOptions)->trigger();
  TDockPanel *appPanel = app->DockForm()->AppOptionsDockPanel();
  auto *appOptions = qobject_cast<TAppOptionsDockForm *>(appPanel->Content());
  ASSERT_NE(appOptions, nullptr);

  const struct {
    const char *Case;
    TDockSite *Site;
    TDockPanel *Panel;
    TDockPanel *InFront;
    QWidget *Pressed;
  } rows[] = {
      {"program options, a check box", &form.DockSite(), form.Panel(TDockPanelId::ProgramOptions),
       form.Panel(TDockPanelId::Welcome), program->ShowHintsCheckBox()},
      {"program options, a group on the page", &form.DockSite(), form.Panel(TDockPanelId::ProgramOptions),
       form.Panel(TDockPanelId::Welcome), program->ShowHintsCheckBox()->parentWidget()},
      {"app options, an edit", &app->DockForm()->DockSite(), appPanel, app->DockForm()->AppIndexDockPanel(),
       appOptions->findChild<QLineEdit *>("AppIconEdit")},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.Case);
    ASSERT_NE(row.Pressed, nullptr);
    row.Site->ShowPanel(row.Panel);
    row.Site->ShowPanel(row.InFront);
    ASSERT_FALSE(row.Site->IsShowing(row.Panel));
    QTest::mousePress(row.Pressed, Qt::LeftButton);
    EXPECT_TRUE(row.Site->IsShowing(row.Panel));
    QTest::mouseRelease(row.Pressed, Qt::LeftButton);
  }
}

// A saved place off every screen (a monitor that is gone) or a minimized state does not hide the window.
TEST_F(MainFormTest, SavedPositionStaysOnAScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const struct {
    const char *Name;
    int Top, Left, Width, Height, State;
    bool Applied;
  } rows[] = {
      {"on screen", 10, 10, 300, 200, 0, true},
      {"gone monitor", -5000, 40000, 300, 200, 0, false},
      {"minimized", 10, 10, 300, 200, 1, true},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.Name);
    Config.MainForm.Position.Top = row.Top;
    Config.MainForm.Position.Left = row.Left;
    Config.MainForm.Position.Width = row.Width;
    Config.MainForm.Position.Height = row.Height;
    Config.MainForm.Position.State = row.State;
    TMainForm form(Config, {});
    form.show();
    EXPECT_TRUE(screen.intersects(form.geometry()));
    EXPECT_FALSE(form.isMinimized());
    if (row.Applied) {
      EXPECT_EQ(form.geometry().topLeft(), QPoint(10, 10));
    }
  }
}

// A damaged layout file costs the saved arrangement, not the start: the project named at start still opens.
TEST_F(MainFormTest, DamagedLayoutFileKeepsTheStartGoing) {
  for (const QByteArray &layout :
       {QByteArray("<ProgramLayout version=\"2\"><Panel id="), QByteArray("\xFF\xFE\x00"),
        QByteArray("<ProgramLayout version=\"2\"><Panel id=\"ProgramMessagesDockPanel\" visible=\"1\" "
                   "area=\"8\" extent=\"99999\" floating=\"1\" x=\"-90000\" y=\"0\" "
                   "width=\"5\" height=\"5\"/><Panel id=\"MainForm\"/></ProgramLayout>")}) {
    SCOPED_TRACE(layout.toStdString());
    vantorel::test::WriteAll(LayoutFilePath(), layout);
    TMainForm form(Config, {WriteProject("Started.vkr")});
    form.show();
    ASSERT_TRUE(vantorel::test::WaitUntil([&] { return form.AppsModule().AppsList().size() == 1; }, 5000));
    EXPECT_EQ(form.AppsModule().CurrentApp()->AppName(), "Started.vkr");
    form.AppsModule().CloseAll();
  }
}

TEST_F(MainFormTest, DroppedFilesOpenOnlyProjectsAndAtMostAHundred) {
  const auto drop = [](TMainForm &form, const QStringList &paths) {
    QList<QUrl> urls;
    for (const QString &path : paths)
      urls << QUrl::fromLocalFile(path);
    QMimeData mime;
    mime.setUrls(urls);
    // The toolkit delivers a drop only where the drag entered first.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &enter);
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &event);
    EXPECT_TRUE(event.isAccepted());
    QCoreApplication::processEvents();
  };
  TMainForm form(Config, {});
  form.show();
  drop(form, {WriteProject("Capitals.VKR"), WriteProject("plain.txt")});
  EXPECT_TRUE(form.AppsModule().AppsList().isEmpty());

  QStringList paths;
  for (int index = 0; index < 150; ++index)
    paths << WriteProject(QStringLiteral("P%1.vkr").arg(index, 3, 10, QLatin1Char('0')));
  drop(form, paths);
  const QList<TAppModule *> &apps = form.AppsModule().AppsList();
  ASSERT_EQ(apps.size(), 100);
  EXPECT_EQ(apps.first()->AppName(), "P000.vkr");
  EXPECT_EQ(apps.last()->AppName(), "P099.vkr");
}

} // namespace
