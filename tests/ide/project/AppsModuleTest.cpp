/*
 * Exercises TAppsModule, which opens, creates, saves, renames and closes app projects shown in a
 * dock site on a main window. The fixture builds the window, the site, scripted dialogs and a
 * recent-files config, then the module over them. Each test drives the module and checks the
 * dialogs' recorded errors and questions, the recent list and the files on disk. Some tests build
 * a second module with a preview host to watch its browser forms and trust. Closed projects are
 * freed only when deferred deletions run, so tests run them before checking or moving on.
 */
#include "ide/docking/DockSite.h"
#include "ide/panes/AppIndexDockForm.h"
#include "ide/panes/ProjectTrust.h"
#include "ide/project/AppModule.h"
#include "ide/project/AppsModule.h"
#include "ScriptedAppDialogs.h"
#include "runtime/host/FakeBrowserForm.h"
#include "shared/config/RecentFilesConfig.h"
#include "shared/config/TrustedProjectsConfig.h"
#include "shared/project/ProjectFile.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

using namespace vantorel;
using namespace vantorel::ide;
using vantorel::ide::test::TScriptedAppDialogs;
using vantorel::test::ReadAll;
using vantorel::test::WriteAll;

namespace {

// Each test gets a fresh temporary folder, window, site and module, so no project, recent entry or
// dialog answer leaks between tests.
class AppsModuleTest : public ::testing::Test {
protected:
  // Members are built in declaration order, so Window and Site exist before the initializer runs,
  // and Apps, declared last, is built last and destroyed first.
  AppsModuleTest() : Site(Window), Apps(Site, Dialogs, Recent, QIcon()) {}

  // A project file named name.vkr holding an app called name.
  QString WriteProject(const QString &name) {
    // Only the name is set; every other project field keeps its default.
    TAppProject project;
    project.AppName = name;
    const QString path = Dir.filePath(name + ".vkr");
    // EXPECT rather than ASSERT, so the path is returned even when the save fails and the test
    // goes on.
    EXPECT_TRUE(TProjectFile::SaveToFile(project, path));
    return path;
  }

  // Objects scheduled with deleteLater are deleted only when DeferredDelete events are processed;
  // this runs them now, so a test can check that something was freed or start its next row clean.
  static void ProcessDeletions() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  QTemporaryDir Dir;
  QMainWindow Window;
  TDockSite Site;
  TScriptedAppDialogs Dialogs;
  TRecentFilesConfig Recent;
  TAppsModule Apps;
};

// Whatever cannot be a project is reported and leaves the list and the recent files alone; a pipe or a device
// must not make the IDE wait or read forever.
TEST_F(AppsModuleTest, OpenAppRefusesWhatIsNoProjectFile) {
  const QString fifo = Dir.filePath("pipe.vkr");
  // A named pipe: opening it for reading blocks until a writer appears, so this row shows OpenApp
  // refuses it without reading.
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  WriteAll(Dir.filePath("text.vkr"), "not xml at all");
  // Well-formed XML that names no App element.
  WriteAll(Dir.filePath("noapp.vkr"), "<?xml version=\"1.0\"?><Vantorel><Other/></Vantorel>");
  // A folder that carries the project extension.
  QDir(Dir.path()).mkdir("folder.vkr");
  const struct {
    const char *Name;
    QString Path;
    const char *Error;
  } rows[] = {
      {"missing", Dir.filePath("missing.vkr"), "do not exists"},
      {"folder", Dir.filePath("folder.vkr"), "is not an app project file"},
      {"pipe", fifo, "is not an app project file"},
      {"device", "/dev/zero", "is not an app project file"},
      {"not xml", Dir.filePath("text.vkr"), "is not an app project file"},
      {"no App", Dir.filePath("noapp.vkr"), "is not an app project file"},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.Name);
    // Errors are cleared for each row, so a size of one means this row reported exactly once.
    Dialogs.Errors.clear();
    EXPECT_EQ(Apps.OpenApp(row.Path), nullptr);
    ASSERT_EQ(Dialogs.Errors.size(), 1);
    EXPECT_TRUE(Dialogs.Errors[0].contains(row.Error)) << Dialogs.Errors[0].toStdString();
    EXPECT_TRUE(Apps.AppsList().isEmpty());
    EXPECT_TRUE(Recent.RecentOpenedFiles.isEmpty());
  }
  // The user's file is never written over with defaults.
  EXPECT_EQ(ReadAll(Dir.filePath("noapp.vkr")), "<?xml version=\"1.0\"?><Vantorel><Other/></Vantorel>");
}

TEST_F(AppsModuleTest, OpenAppBindsTheFileAndBringsAnOpenProjectForward) {
  const QString hello = WriteProject("Hello");
  const QString other = WriteProject("Other");
  // A symbolic link to Hello.vkr, used below as a third spelling of that project.
  ASSERT_TRUE(QFile::link(hello, Dir.filePath("link.vkr")));

  TAppModule *app = Apps.OpenApp(hello);
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->AppName(), "Hello");
  EXPECT_EQ(app->FilePath(), hello);
  EXPECT_EQ(Apps.CurrentApp(), app);
  EXPECT_EQ(Recent.RecentOpenedFiles, QStringList{hello});
  // The document area's current widget being the app's panel is what "brought forward" means here.
  EXPECT_EQ(Site.DocumentArea()->currentWidget(), app->DockPanel());

  // Opening Other makes it current, so the loop below proves reopening Hello brings Hello back.
  ASSERT_NE(Apps.OpenApp(other), nullptr);
  // Another spelling of the same file, or a link to it, is the same project.
  for (const QString &spelling : {hello, Dir.path() + "/./Hello.vkr", Dir.filePath("link.vkr")}) {
    // Same path, a path with a "./" segment, and the link: each must give the same module and
    // leave two projects open.
    SCOPED_TRACE(spelling.toStdString());
    EXPECT_EQ(Apps.OpenApp(spelling), app);
    EXPECT_EQ(Apps.AppsList().size(), 2);
    EXPECT_EQ(Site.DocumentArea()->currentWidget(), app->DockPanel());
  }
}

// A project whose index page is missing still opens, and the messages say which page it wanted; one with its index
// page says nothing.
TEST_F(AppsModuleTest, OpenAppSaysWhenTheIndexPageIsMissing) {
  QStringList lines;
  // Collects every Information line the module sends while opening.
  QObject::connect(&Apps, &TAppsModule::Information, [&](const QString &line) { lines << line; });
  TAppProject project;
  project.AppName = "Gone";
  // The folder gone/ is never created, so the index page is missing.
  project.IndexHtmlFilePath = Dir.filePath("gone/index.html");
  ASSERT_TRUE(TProjectFile::SaveToFile(project, Dir.filePath("Gone.vkr")));
  ASSERT_NE(Apps.OpenApp(Dir.filePath("Gone.vkr")), nullptr);
  EXPECT_EQ(lines, QStringList{"The index page " + Dir.filePath("gone/index.html") + " does not exist."});

  lines.clear();
  WriteAll(Dir.filePath("here/index.html"), "<p>here</p>");
  project.AppName = "Here";
  project.IndexHtmlFilePath = Dir.filePath("here/index.html");
  ASSERT_TRUE(TProjectFile::SaveToFile(project, Dir.filePath("Here.vkr")));
  ASSERT_NE(Apps.OpenApp(Dir.filePath("Here.vkr")), nullptr);
  EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString();
}

TEST_F(AppsModuleTest, OpenAppsOpensEveryFileChosen) {
  // The scripted open dialog returns all three paths at once.
  Dialogs.OpenPaths = {WriteProject("One"), WriteProject("Two"), WriteProject("Three")};
  Apps.OpenApps();
  ASSERT_EQ(Apps.AppsList().size(), 3);
  EXPECT_EQ(Apps.AppsList()[2]->AppName(), "Three");
  // The file opened last heads the recent list.
  EXPECT_EQ(Recent.RecentOpenedFiles.first(), Dialogs.OpenPaths.last());
}

// A write that fails leaves the project where it was: its path, the recent files and the modified flag.
TEST_F(AppsModuleTest, FailedSaveKeepsPathAndRecentFiles) {
  const QString hello = WriteProject("Hello");
  TAppModule *app = Apps.OpenApp(hello);
  ASSERT_NE(app, nullptr);
  app->SetModified(true);
  // The folder does not exist, so writing here fails.
  const QString unwritable = Dir.filePath("no-such-folder/Hello.vkr");

  for (const bool saveAs : {true, false}) {
    SCOPED_TRACE(saveAs ? "save as" : "save of a new project");
    // With saveAs the already saved Hello is saved under a new path; otherwise a never-saved
    // project is made, and its Save asks for a path.
    TAppModule *target = saveAs ? app : Apps.CreateApp(Dir.filePath("index.html"));
    const QString pathBefore = target->FilePath();
    const QStringList recentBefore = Recent.RecentOpenedFiles;
    // One unwritable path is queued for the save dialog in each pass.
    Dialogs.SavePaths = {unwritable};
    Dialogs.Errors.clear();
    EXPECT_EQ(saveAs ? target->SaveAs() : target->Save(), TAppModule::TSaveResult::Failed);
    EXPECT_EQ(target->FilePath(), pathBefore);
    EXPECT_EQ(Recent.RecentOpenedFiles, recentBefore);
    EXPECT_EQ(Dialogs.Errors.size(), 1);
  }
  // The failed Save As left Hello's modified flag set.
  EXPECT_TRUE(app->IsModified());
}

// The hourglass shows while the file is made and written, and only then; GetXml gives the text written, byte-order
// mark aside.
TEST_F(AppsModuleTest, SavingShowsTheHourglassAndGetXmlGivesTheTextWritten) {
  const QString hello = WriteProject("Hello");
  TAppModule *app = Apps.OpenApp(hello);
  ASSERT_NE(app, nullptr);
  app->Project().IcoPath = "icons/app.ico";
  std::optional<Qt::CursorShape> whileSaving;
  // The hook runs inside the save; it records the override cursor at that moment and returns
  // success.
  app->OnStorePendingOptions = [&]() -> tl::expected<void, QString> {
    const QCursor *cursor = QGuiApplication::overrideCursor();
    // No override cursor reads as the plain arrow, so a save without the hourglass fails the next
    // check.
    whileSaving = cursor ? cursor->shape() : Qt::ArrowCursor;
    return {};
  };
  ASSERT_TRUE(app->SaveToFile(hello));
  EXPECT_EQ(whileSaving, Qt::WaitCursor);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the hourglass stays after the save";

  const auto xml = app->GetXml();
  ASSERT_TRUE(xml.has_value());
  // The file is the UTF-8 byte-order mark followed by exactly the text GetXml gives.
  EXPECT_EQ(ReadAll(hello), "\xEF\xBB\xBF" + xml->toUtf8());
  EXPECT_TRUE(xml->contains("icons/app.ico"));
}

// The index page and the icon, both relative to the project file's folder, still name their files from the new one.
TEST_F(AppsModuleTest, SaveAsMovesTheRecentEntryAndWritesPathsRelativeToTheNewFolder) {
  QDir(Dir.path()).mkpath("web");
  QDir(Dir.path()).mkpath("elsewhere");
  // A never-saved project whose index page lies in web/ under the temporary folder.
  TAppModule *app = Apps.CreateApp(Dir.filePath("web/index.html"));
  // The scripted save dialog hands out these paths in order: the first Save takes first.vkr, the
  // first Save As second.vkr, the second Save As third.vkr.
  Dialogs.SavePaths = {Dir.filePath("first.vkr"), Dir.filePath("elsewhere/second.vkr"),
                       Dir.filePath("elsewhere/third.vkr")};
  ASSERT_EQ(app->Save(), TAppModule::TSaveResult::Saved);
  // Saving a new project adds its path as the only recent entry.
  EXPECT_EQ(Recent.RecentOpenedFiles, QStringList{Dir.filePath("first.vkr")});
  app->Project().IcoPath = "web/app.ico";
  ASSERT_EQ(app->SaveAs(), TAppModule::TSaveResult::Saved);
  EXPECT_EQ(app->FilePath(), Dir.filePath("elsewhere/second.vkr"));
  // Save As replaced the recent entry rather than adding one.
  EXPECT_EQ(Recent.RecentOpenedFiles, QStringList{Dir.filePath("elsewhere/second.vkr")});
  const QByteArray saved = ReadAll(app->FilePath());
  // The index path may be written with either separator.
  EXPECT_TRUE(saved.contains("..\\web\\index.html") || saved.contains("../web/index.html"));
  // The icon, web/app.ico from the old folder, is rewritten as ../web/app.ico from elsewhere/.
  EXPECT_TRUE(saved.contains("<IcoPath>../web/app.ico</IcoPath>")) << saved.constData();
  // Saved again within that folder, it stays as it is.
  ASSERT_EQ(app->SaveAs(), TAppModule::TSaveResult::Saved);
  // third.vkr also sits in elsewhere/, so the icon path is unchanged.
  EXPECT_TRUE(ReadAll(app->FilePath()).contains("<IcoPath>../web/app.ico</IcoPath>"));
}

// The close prompt of one project: what each answer does to the panel and the file.
TEST_F(AppsModuleTest, ClosingAModifiedProjectAsksFirst) {
  const struct {
    // Answer is given to the close prompt; Saved says whether the file gains the new name;
    // StaysOpen whether Close refuses; SavePaths lists names queued for the save dialog;
    // NeverSaved makes the project with CreateApp instead of opening a file.
    const char *Name;
    TMsgDlgBtn Answer;
    bool Saved;
    bool StaysOpen;
    std::deque<QString> SavePaths;
    bool NeverSaved;
  } rows[] = {
      {"cancel", TMsgDlgBtn::Cancel, false, true, {}, false},
      {"no", TMsgDlgBtn::No, false, false, {}, false},
      {"yes", TMsgDlgBtn::Yes, true, false, {}, false},
      {"yes, never saved, dialog cancelled", TMsgDlgBtn::Yes, false, true, {}, true},
      {"yes, never saved, path chosen", TMsgDlgBtn::Yes, true, false, {"chosen"}, true},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.Name);
    // Each row builds its own project; P.vkr is written anew each time.
    TAppModule *app = row.NeverSaved ? Apps.CreateApp(Dir.filePath("index.html")) : Apps.OpenApp(WriteProject("P"));
    ASSERT_NE(app, nullptr);
    const QString target = row.NeverSaved ? Dir.filePath("chosen.vkr") : app->FilePath();
    // Removes a chosen.vkr left by an earlier row, so its existence reflects this row only.
    QFile::remove(Dir.filePath("chosen.vkr"));
    const QByteArray before = row.NeverSaved ? QByteArray() : ReadAll(target);
    // The new name is what a saved file is checked for.
    app->SetAppName("Changed");
    app->SetModified(true);
    Dialogs.Answers = {row.Answer};
    // With no queued path, the "dialog cancelled" row's save dialog yields nothing.
    Dialogs.SavePaths.clear();
    for (const QString &name : row.SavePaths)
      Dialogs.SavePaths.push_back(Dir.filePath(name + ".vkr"));
    const QStringList recentBefore = Recent.RecentOpenedFiles;

    // Close returns true when the project was closed.
    EXPECT_EQ(app->Close(), !row.StaysOpen);
    EXPECT_EQ(Apps.AppsList().contains(app), row.StaysOpen);
    // A file that was never written reads as empty.
    const QByteArray after = QFile::exists(target) ? ReadAll(target) : QByteArray();
    EXPECT_EQ(after.contains("Changed"), row.Saved);
    if (!row.Saved) {
      EXPECT_EQ(after, before);
    }
    // Saved under a path chosen while closing, the project leaves no recent entry behind.
    EXPECT_EQ(Recent.RecentOpenedFiles, recentBefore);
    if (row.StaysOpen) {
      // Clearing the flag lets this Close go through without another prompt, so the row leaves
      // nothing open.
      app->SetModified(false);
      app->Close();
    }
    ProcessDeletions();
  }
}

TEST_F(AppsModuleTest, CloseAllAsksFromTheLastProjectAndStopsAtCancel) {
  TAppModule *first = Apps.OpenApp(WriteProject("First"));
  TAppModule *second = Apps.OpenApp(WriteProject("Second"));
  first->SetModified(true);
  second->SetModified(true);

  Dialogs.Answers = {TMsgDlgBtn::Cancel};
  // Cancel on the first prompt stops CloseAll and closes nothing.
  EXPECT_FALSE(Apps.CloseAll());
  EXPECT_EQ(Apps.AppsList().size(), 2);
  ASSERT_EQ(Dialogs.Questions.size(), 1);
  // The first question is about Second, the project opened last.
  EXPECT_TRUE(Dialogs.Questions[0].startsWith("Second is modified"));
  // With more than one modified project, the prompt offers No to All.
  EXPECT_TRUE(Dialogs.QuestionButtons[0].contains(TMsgDlgBtn::NoToAll));

  // No to all closes the rest without another question.
  Dialogs.Answers = {TMsgDlgBtn::NoToAll};
  EXPECT_TRUE(Apps.CloseAll());
  EXPECT_TRUE(Apps.AppsList().isEmpty());
  // Only one more question was asked, although two modified projects were closed.
  EXPECT_EQ(Dialogs.Questions.size(), 2);
  ProcessDeletions();

  // With one project left there is nobody else to say no to.
  Apps.OpenApp(WriteProject("Last"))->SetModified(true);
  Dialogs.Answers = {TMsgDlgBtn::No};
  EXPECT_TRUE(Apps.CloseAll());
  // With a single project, the prompt offers only Yes, No and Cancel.
  EXPECT_EQ(Dialogs.QuestionButtons.back(), (TMsgDlgButtons{TMsgDlgBtn::Yes, TMsgDlgBtn::No, TMsgDlgBtn::Cancel}));
}

TEST_F(AppsModuleTest, NewAppNamesCountUpAndStartAgainWhenAllAreClosed) {
  EXPECT_EQ(Apps.CreateApp("/x/index.html")->AppName(), "New App 1");
  EXPECT_EQ(Apps.CreateApp("/x/index.html")->AppName(), "New App 2");
  EXPECT_TRUE(Apps.CloseAll());
  // After CloseAll the count starts again at 1.
  EXPECT_EQ(Apps.CreateApp("/x/index.html")->AppName(), "New App 1");
  EXPECT_TRUE(Apps.CloseAll());
  // An open project already called New App 1 makes the next new name skip to 2.
  Apps.OpenApp(WriteProject("New App 1"));
  EXPECT_EQ(Apps.CreateApp("/x/index.html")->AppName(), "New App 2");
}

TEST_F(AppsModuleTest, RenameAppRefusesToReplaceAFile) {
  TAppModule *app = Apps.OpenApp(WriteProject("Hello"));
  const QString taken = WriteProject("Taken");
  const QByteArray takenBefore = ReadAll(taken);
  const QString original = app->FilePath();

  // An existing project's name, a name that leaves the folder, and an empty name are all refused.
  for (const QString &name : {QString("Taken"), QString("../Escape"), QString()}) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_FALSE(app->RenameApp(name));
    EXPECT_EQ(app->FilePath(), original);
    EXPECT_TRUE(QFile::exists(original));
  }
  // The refused rename left the other project's file byte for byte as it was.
  EXPECT_EQ(ReadAll(taken), takenBefore);

  ASSERT_TRUE(app->RenameApp("Renamed"));
  // Renaming moves the file to the new name in the same folder and removes the old one.
  EXPECT_EQ(app->FilePath(), Dir.filePath("Renamed.vkr"));
  EXPECT_FALSE(QFile::exists(original));
}

} // namespace

namespace {

// Each project shows its index page in a preview of its own, with its own folder and flags, follows its index
// page when the page moves, and frees its browser when it closes.
TEST_F(AppsModuleTest, EveryProjectPreviewsItsIndexPage) {
  // QPointer becomes null once its form is deleted, which is how the test sees the browsers freed.
  QList<QPointer<vantorel::test::TFakeBrowserForm>> forms;
  // The factory parents each form to the widget it is given and records it, in creation order.
  const auto create = [&forms](QWidget *parent) -> IBrowserForm * {
    auto *form = new vantorel::test::TFakeBrowserForm;
    form->setParent(parent);
    forms << form;
    return form;
  };
  TAppsModule apps(Site, Dialogs, Recent, QIcon(), TAppPreviewHost{create, &Window});
  TAppProject project;
  project.AppName = "Debug";
  // The space in the file name must come out escaped in the address.
  project.IndexHtmlFilePath = Dir.filePath("site/home page.html");
  project.AllowDebug = project.AllowContextMenu = true;
  ASSERT_TRUE(TProjectFile::SaveToFile(project, Dir.filePath("Debug.vkr")));

  TAppModule *opened = apps.OpenApp(Dir.filePath("Debug.vkr"));
  TAppModule *created = apps.CreateApp("/elsewhere/index.html");
  // One browser form per project, created as each project opens.
  ASSERT_EQ(forms.size(), 2);
  const struct {
    vantorel::test::TFakeBrowserForm *Form;
    const char *Folder, *Address;
    bool Flags;
  } rows[] = {
      {forms[0], "site/", "file:///home%20page.html", true},
      {forms[1], "/elsewhere/", "file:///index.html", false},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.Address);
    const TBrowserFormProperties &properties = row.Form->Properties();
    // Relative folders are resolved under the temporary folder; an absolute one is compared as it
    // stands.
    EXPECT_EQ(properties.AppDirPath, row.Folder[0] == '/' ? QString(row.Folder) : Dir.filePath(row.Folder));
    EXPECT_TRUE(properties.WithExternal && properties.HandleRequests);
    EXPECT_EQ(properties.AllowDebug, row.Flags);
    EXPECT_EQ(properties.AllowContextMenu, row.Flags);
    EXPECT_FALSE(properties.AllowZoom);
    EXPECT_EQ(row.Form->Navigated, QStringList{row.Address});
  }
  EXPECT_EQ(opened->AppIndexDockForm()->BrowserForm(), forms[0]);

  created->SetIndexHtmlFilePath("/moved/index.html");
  EXPECT_EQ(forms[1]->Properties().AppDirPath.toStdString(), "/moved/");
  // After the move the form still lists a single navigation.
  EXPECT_EQ(forms[1]->Navigated.size(), 1);

  EXPECT_TRUE(apps.CloseAll());
  ProcessDeletions();
  // Both forms were deleted once their projects closed and deferred deletions ran.
  EXPECT_TRUE(forms[0].isNull());
  EXPECT_TRUE(forms[1].isNull());
}

// Neither opening a project file nor making a project from a page trusts any folder: a page chosen in a folder of
// downloads says nothing of who wrote the folder. A folder trusted before stays so.
TEST_F(AppsModuleTest, OpeningOrMakingAProjectTrustsNothing) {
  TTrustedProjectsConfig trusted;
  TAppsModule apps(Site, Dialogs, Recent, QIcon(),
                   TAppPreviewHost{{}, nullptr, std::make_shared<TProjectTrust>(trusted, QString())});
  WriteAll(Dir.filePath("opened/index.html"), "opened");
  TAppProject project;
  project.IndexHtmlFilePath = Dir.filePath("opened/index.html");
  ASSERT_TRUE(TProjectFile::SaveToFile(project, Dir.filePath("opened/Opened.vkr")));
  ASSERT_NE(apps.OpenApp(Dir.filePath("opened/Opened.vkr")), nullptr);
  // Opening a project file added no trusted folder.
  EXPECT_TRUE(trusted.TrustedFolders.isEmpty());

  WriteAll(Dir.filePath("made/index.html"), "made");
  ASSERT_NE(apps.CreateApp(Dir.filePath("made/index.html")), nullptr);
  EXPECT_TRUE(trusted.TrustedFolders.isEmpty()) << trusted.TrustedFolders.join(' ').toStdString();

  WriteAll(Dir.filePath("mine/index.html"), "mine");
  trusted.Trust(Dir.filePath("mine"));
  ASSERT_NE(apps.CreateApp(Dir.filePath("mine/index.html")), nullptr);
  // The folder trusted beforehand is still the only entry, stored as its canonical path.
  EXPECT_EQ(trusted.TrustedFolders, QStringList{QFileInfo(Dir.filePath("mine")).canonicalFilePath()});
  EXPECT_TRUE(apps.CloseAll());
}

} // namespace
