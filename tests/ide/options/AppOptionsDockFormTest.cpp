/*
 * Drives the application options pane against real project files: each test writes a project into
 * a temporary folder, opens it through the apps module, builds a pane on it and works its named
 * controls. Controls are reached by object name, and file dialogs and message boxes are answered
 * by scripted helpers instead of a user. The pane's save writes controls into the open project,
 * and a separate write of the project puts it on disk. That lets the tests compare bytes, stored
 * values and refused saves. The fixture owns every collaborator, and its members are built and
 * destroyed in declaration order.
 */
#include "ide/options/AppOptionsDockForm.h"
#include "ide/docking/DockPanel.h"
#include "ide/docking/DockSite.h"
#include "ide/editor/HighlightersModule.h"
#include "ide/project/AppModule.h"
#include "ide/project/AppsModule.h"
#include "ide/project/ScriptedAppDialogs.h"
#include "shared/config/RecentFilesConfig.h"
#include "shared/core/ProgramPaths.h"
#include "shared/project/ProjectFile.h"
#include "support/AppProjectSamples.h"
#include "support/TestSupport.h"
#include "ui/ActivityIndicator.h"
#include "ui/StylesUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>
#include <memory>

using namespace vantorel;
using namespace vantorel::ide;
using vantorel::ide::test::TScriptedAppDialogs;
using vantorel::test::ReadAll;
using vantorel::test::WriteAll;

namespace {

// Separates a signing tool's name from its command line in each configured entry.
const QString Pilcrow = QString(QChar(0x00B6));

// The members below are declared so that `Window` comes before `Site`, and `Site`, `Dialogs` and
// `Recent` come before `Apps`. The constructor's initialiser list depends on that order. Declared
// last, `Forms` is destroyed first, so no pane outlives the app module it edits.
class AppOptionsDockFormTest : public ::testing::Test {
protected:
  // The program folder points at the distribution folder so that the help pages, theme previews
  // and the sample icon the tests read can be found.
  AppOptionsDockFormTest() : Site(Window), Apps(Site, Dialogs, Recent, QIcon()) {
    TProgramPaths::SetProgramDirPath(vantorel::test::DistDir());
    // `Root` ends in a slash, so each test forms a path by plain concatenation; an index page is
    // written there up front, as `Open` expects it.
    Root = QDir(Dir.path()).filePath("project") + "/";
    WriteAll(Root + "www/index.html", "<html></html>");
  }
  // Resets the program folder so that no later test inherits the distribution path.
  ~AppOptionsDockFormTest() override { TProgramPaths::SetProgramDirPath(QString()); }

  // A project with its index page beside it, as the pane finds it at its first showing.
  TAppModule &Open(TAppProject project, const QString &name = "App.vkr") {
    // An empty index path is filled with the page the constructor wrote, so even a default project
    // points at an existing file.
    if (project.IndexHtmlFilePath.isEmpty())
      project.IndexHtmlFilePath = Root + "www/index.html";
    project.FilePath = Root + name;
    // The project is saved first and opened from disk, so the module holds exactly what the file
    // holds.
    EXPECT_TRUE(TProjectFile::SaveToFile(project, Root + name));
    TAppModule *app = Apps.OpenApp(Root + name);
    EXPECT_NE(app, nullptr);
    return *app;
  }

  // Each pane is kept in `Forms` until the fixture ends, so a test can hold several panes over
  // different apps at once.
  TAppOptionsDockForm &Show(TAppModule &app) {
    Forms.push_back(std::make_unique<TAppOptionsDockForm>(app, SigningTools, Highlighters, false, Dialogs));
    Forms.back()->show();
    return *Forms.back();
  }

  // Looks a control up by object name anywhere under the pane; a missing name is reported with the
  // name, and the call then returns null.
  template <class T> static T *Control(const TAppOptionsDockForm &form, const char *name) {
    T *control = form.findChild<T *>(QLatin1String(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }

  QTemporaryDir Dir;
  QString Root;
  QMainWindow Window;
  TDockSite Site;
  TScriptedAppDialogs Dialogs;
  TRecentFilesConfig Recent;
  TAppsModule Apps;
  THighlightersModule Highlighters;
  // The middle entry has no separator, and the pane is expected to leave it out of the list (see
  // the signing-tool test).
  QStringList SigningTools{"Sign" + Pilcrow + "sign %EXE%", "broken entry", "Signer" + Pilcrow + "signer %EXE%"};
  std::vector<std::unique_ptr<TAppOptionsDockForm>> Forms;
};

// Every option goes into its control and back into the project unchanged: the file the pane's save writes is
// the file it was opened from, byte for byte, and a second round writes it again.
TEST_F(AppOptionsDockFormTest, EveryOptionRoundTripsToTheSameBytes) {
  // The sample changes every option from its default, so a control that drops or alters a value
  // shows up as a byte difference.
  TAppProject project = vantorel::test::FullyChangedProject(Root);
  project.OutputWin64 = true; // off with the 32-bit output off too, it shows ticked (tested below)
  // The sample points at its own index page, which must exist or the save would be refused.
  WriteAll(project.IndexHtmlFilePath, "<html></html>");
  TAppModule &app = Open(project);
  // The bytes as first written are the reference for both rounds below.
  const QByteArray written = ReadAll(Root + "App.vkr");
  TAppOptionsDockForm &form = Show(app);
  EXPECT_EQ(Control<QLineEdit>(form, "AppIconEdit")->text(), Root + "icons/app.ico");
  EXPECT_EQ(Control<QLineEdit>(form, "AppIndexEdit")->text(), Root + "web/index.html");
  EXPECT_EQ(Control<QLineEdit>(form, "AppNameEdit")->text(), project.AppName);
  EXPECT_EQ(Control<QSpinBox>(form, "AppTopEdit")->value(), -10);
  EXPECT_EQ(Control<QComboBox>(form, "AppWindowBorderComboBox")->currentText(), "None");
  EXPECT_TRUE(Control<QRadioButton>(form, "Size1024Radio")->isChecked());
  EXPECT_EQ(Control<QListWidget>(form, "AppThemesListBox")->currentItem()->text(), "Carbon");
  EXPECT_EQ(Control<QListWidget>(form, "SigningToolsListBox")->currentItem()->text(), "Signer");
  EXPECT_EQ(Control<QListWidget>(form, "ExcludeMasksListBox")->count(), 2);
  EXPECT_EQ(Control<QsciScintilla>(form, "JavascriptEditor")->text(), project.WebviewJavascript);
  EXPECT_TRUE(Control<QCheckBox>(form, "OutputWin64CheckBox")->isChecked());

  // The pane's save only writes into the open project and marks it modified; `SaveToFile` below is
  // what puts it on disk.
  ASSERT_TRUE(form.SaveOptionsFromMainForm());
  EXPECT_TRUE(app.IsModified());
  EXPECT_TRUE(Control<QLabel>(form, "OptionsSavedPanel")->isVisible());
  ASSERT_TRUE(app.SaveToFile(app.FilePath()));
  EXPECT_EQ(ReadAll(Root + "App.vkr").toStdString(), written.toStdString());

  // The second round opens a copy as a separate app with its own pane, so the check covers load,
  // show and save again and not just the first pane's state.
  ASSERT_TRUE(QFile::copy(Root + "App.vkr", Root + "Again.vkr"));
  TAppModule *again = Apps.OpenApp(Root + "Again.vkr");
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(Show(*again).SaveOptionsFromMainForm());
  ASSERT_TRUE(again->SaveToFile(again->FilePath()));
  EXPECT_EQ(ReadAll(Root + "Again.vkr").toStdString(), written.toStdString());
}

// Defaults stay defaults: a new project's file comes back from the pane unchanged too.
TEST_F(AppOptionsDockFormTest, ADefaultProjectRoundTripsToTheSameBytes) {
  // A default project also gets the fixture's index page from `Open`, so its save is not refused.
  TAppModule &app = Open(TAppProject());
  const QByteArray written = ReadAll(Root + "App.vkr");
  ASSERT_TRUE(Show(app).SaveOptionsFromMainForm());
  ASSERT_TRUE(app.SaveToFile(app.FilePath()));
  EXPECT_EQ(ReadAll(Root + "App.vkr").toStdString(), written.toStdString());
}

// Paths under or beside the project folder are stored relative to it, and a path already typed
// relative is kept as typed. The same pane is saved once per row, so each row also checks that the
// previous value is overwritten.
TEST_F(AppOptionsDockFormTest, AnIconPathIsStoredRelativeToTheProjectFolder) {
  const struct {
    const char *Name;
    QString Typed;
    QString Stored;
  } rows[] = {
      {"browsed inside the project folder", Root + "icons/app.ico", "icons/app.ico"},
      {"in the project folder itself", Root + "app.ico", "app.ico"},
      {"beside the project folder", Dir.path() + "/shared/app.ico", "../shared/app.ico"},
      {"typed relative", "icons/typed.ico", "icons/typed.ico"},
      {"typed relative upwards", "../up.ico", "../up.ico"},
      {"none", "", ""},
  };
  TAppModule &app = Open(TAppProject());
  TAppOptionsDockForm &form = Show(app);
  for (const auto &row : rows) {
    SCOPED_TRACE(row.Name);
    Control<QLineEdit>(form, "AppIconEdit")->setText(row.Typed);
    ASSERT_TRUE(form.SaveOptionsFromMainForm());
    EXPECT_EQ(app.Project().IcoPath, row.Stored);
  }
}

// The browse buttons put the chosen file's full path into their edit; a cancelled dialog changes nothing.
TEST_F(AppOptionsDockFormTest, BrowsedFilesReplaceTheEditsText) {
  // Both files exist so that the file dialog can select them.
  WriteAll(Root + "icons/browsed.ico", "ico");
  WriteAll(Root + "other/start.html", "<html></html>");
  TAppModule &app = Open(TAppProject());
  TAppOptionsDockForm &form = Show(app);
  const struct {
    const char *Edit;
    QString Chosen;
  } rows[] = {{"AppIconEdit", Root + "icons/browsed.ico"}, {"AppIndexEdit", Root + "other/start.html"}};
  for (const auto &row : rows) {
    SCOPED_TRACE(row.Edit);
    auto *edit = Control<QLineEdit>(form, row.Edit);
    const QString before = edit->text();
    // The next dialog is cancelled, and the edit's text must stay as it was.
    vantorel::test::AnswerNextDialog([](QDialog &dialog) { dialog.reject(); });
    // The edit's first action is its browse button, which opens the file dialog the scripted
    // answer handles.
    edit->actions().first()->trigger();
    EXPECT_EQ(edit->text(), before);
    // This time the dialog selects the row's file and is accepted, so the edit must show that
    // file's full path.
    vantorel::test::AnswerNextDialog([&](QDialog &dialog) {
      auto *files = qobject_cast<QFileDialog *>(&dialog);
      ASSERT_NE(files, nullptr);
      files->selectFile(row.Chosen);
      dialog.accept();
    });
    edit->actions().first()->trigger();
    EXPECT_EQ(edit->text(), row.Chosen);
  }
  ASSERT_TRUE(form.SaveOptionsFromMainForm());
  // The icon is stored relative to the project folder, while the index page keeps its absolute
  // path.
  EXPECT_EQ(app.Project().IcoPath, "icons/browsed.ico");
  EXPECT_EQ(app.Project().IndexHtmlFilePath, Root + "other/start.html");
}

// Without an index page the project would point at its own folder and no longer compile: the save is refused
// with a message, and nothing of the pane reaches the project.
TEST_F(AppOptionsDockFormTest, AnEmptyOrMissingIndexPageIsRefusedAndNothingIsStored) {
  // A folder named like a page must count as missing, as in the last row.
  QDir().mkpath(Root + "folder.html");
  const struct {
    const char *Name;
    QString Typed;
    const char *Message;
  } rows[] = {
      {"emptied", "", "The app's index.html path cannot be empty."},
      {"blanks", "   ", "The app's index.html path cannot be empty."},
      {"missing", Root + "www/missing.html", "does not exist"},
      {"missing, typed relative", "www/gone.html", "does not exist"},
      {"a folder", Root + "folder.html", "does not exist"},
  };
  TAppModule &app = Open(TAppProject());
  TAppOptionsDockForm &form = Show(app);
  // A change to another field shows that a refused save stores nothing at all, not just the index
  // path.
  Control<QLineEdit>(form, "AppNameEdit")->setText("Changed");
  for (const auto &row : rows) {
    SCOPED_TRACE(row.Name);
    // Errors are cleared per row so that exactly one message per refused save can be counted.
    Dialogs.Errors.clear();
    Control<QLineEdit>(form, "AppIndexEdit")->setText(row.Typed);
    EXPECT_FALSE(form.SaveOptionsFromMainForm());
    ASSERT_EQ(Dialogs.Errors.size(), 1);
    EXPECT_TRUE(Dialogs.Errors[0].contains(row.Message)) << Dialogs.Errors[0].toStdString();
    // The project keeps its earlier index page and default name after every refused save.
    EXPECT_EQ(app.Project().IndexHtmlFilePath, Root + "www/index.html");
    EXPECT_EQ(app.AppName(), TAppProject::DefaultAppName);
    EXPECT_FALSE(Control<QLabel>(form, "OptionsSavedPanel")->isVisible());
    // The edits are pending: a write of the project is refused the same way, and the file stays.
    EXPECT_TRUE(app.IsModified());
    const QByteArray before = ReadAll(Root + "App.vkr");
    // `SaveToFile` fails with the same message the pane showed, and the file on disk keeps its
    // earlier bytes.
    const auto written = app.SaveToFile(app.FilePath());
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), Dialogs.Errors[0]);
    EXPECT_EQ(ReadAll(Root + "App.vkr"), before);
  }
  // A page typed relative to the project folder is stored as its absolute path.
  WriteAll(Root + "other/start.html", "<html></html>");
  // The relative path is read against the project folder and stored as absolute, unlike the icon
  // path.
  Control<QLineEdit>(form, "AppIndexEdit")->setText("other/start.html");
  EXPECT_TRUE(form.SaveOptionsFromMainForm());
  EXPECT_EQ(app.Project().IndexHtmlFilePath, Root + "other/start.html");
}

// An edit marks the project modified at once, and whatever writes the project (Save with the pane hidden, the
// answer Yes when the project closes) stores the pane's edits first: none is lost.
TEST_F(AppOptionsDockFormTest, EditsMarkTheProjectModifiedAndEveryWriteStoresThem) {
  TAppModule &app = Open(TAppProject());
  TAppOptionsDockForm &form = Show(app);
  // Filling the controls when the pane is built must not mark the project modified.
  EXPECT_FALSE(app.IsModified()) << "filling the controls is no edit";
  EXPECT_FALSE(form.HasPendingEdits());
  auto *company = Control<QLineEdit>(form, "AppCompanyNameEdit");
  // Real key clicks go through the edit's change signals, as a user's typing would.
  QTest::keyClicks(company, "Typed");
  EXPECT_TRUE(app.IsModified());
  EXPECT_TRUE(form.HasPendingEdits());
  // With the pane hidden, the app's own `Save` must still pull in the pending edits before it
  // writes.
  form.hide();
  ASSERT_EQ(app.Save(), TAppModule::TSaveResult::Saved);
  EXPECT_TRUE(ReadAll(Root + "App.vkr").contains("<CompanyName>Typed</CompanyName>"));
  EXPECT_FALSE(app.IsModified());
  EXPECT_FALSE(form.HasPendingEdits());

  form.show();
  Control<QCheckBox>(form, "AllowZoomCheckBox")->click();
  EXPECT_TRUE(app.IsModified());
  // The scripted dialog answers Yes to the close question, so closing writes the project with the
  // pane's pending edits.
  Dialogs.Answers = {TMsgDlgBtn::Yes};
  ASSERT_TRUE(app.Close());
  // Exactly one question is asked on close.
  EXPECT_EQ(Dialogs.Questions.size(), 1);
  EXPECT_TRUE(ReadAll(Root + "App.vkr").contains("<AllowZoom>1</AllowZoom>"));
}

// What the save makes of values that cannot be stored as they stand, and that it marks the project modified
// even when nothing changed.
TEST_F(AppOptionsDockFormTest, SaveFillsEmptyNameAndThemeAndMarksTheProjectModified) {
  // An untouched default project already gets the "Windows" theme and a modified mark from a save.
  TAppModule &app = Open(TAppProject());
  TAppOptionsDockForm &form = Show(app);
  ASSERT_TRUE(form.SaveOptionsFromMainForm());
  EXPECT_TRUE(app.IsModified()) << "a save without a change marks the project modified as well";
  EXPECT_EQ(app.Project().Theme, "Windows");

  Control<QLineEdit>(form, "AppNameEdit")->clear();
  // An empty name and no selected theme are replaced on save by "New app" and "Windows", and the
  // project's dock panel caption follows the new name.
  Control<QListWidget>(form, "AppThemesListBox")->clearSelection();
  ASSERT_TRUE(form.SaveOptionsFromMainForm());
  EXPECT_EQ(app.AppName(), "New app");
  EXPECT_EQ(app.DockPanel()->Caption(), "New app") << "the project's panel follows the name";
  EXPECT_EQ(app.Project().Theme, "Windows");
}

TEST_F(AppOptionsDockFormTest, TheSavedNoticeOpensWithItsCaptionAndClosesByItself) {
  TAppModule &app = Open(TAppProject());
  TAppOptionsDockForm &form = Show(app);
  auto *notice = Control<QLabel>(form, "OptionsSavedPanel");
  ASSERT_TRUE(form.SaveOptionsFromMainForm());
  // The notice grows to 28 pixels high and gets its caption within five seconds of a save.
  EXPECT_TRUE(vantorel::test::WaitUntil([&] { return notice->height() == 28 && !notice->text().isEmpty(); }, 5000));
  EXPECT_EQ(notice->text(), "Options saved");
  // It then hides by itself with its caption kept; a later save followed by a page change must
  // hide it at once.
  EXPECT_TRUE(vantorel::test::WaitUntil([&] { return !notice->isVisible(); }, 5000));
  EXPECT_EQ(notice->text(), "Options saved");
  ASSERT_TRUE(form.SaveOptionsFromMainForm());
  form.SetOptionTab(TAppOptionsDockForm::WindowPage);
  EXPECT_FALSE(notice->isVisible()) << "another page takes the notice away at once";
}

TEST_F(AppOptionsDockFormTest, StoredValuesThePaneCannotShowAreLoadedSoundly) {
  TAppProject project;
  // Each value here is one the pane has no exact control for: a width with no preset, no output
  // target, duplicate and empty masks, an unlisted border and an unconfigured signing tool.
  project.Width = 801;
  project.OutputWin32 = false;
  project.OutputWin64 = false;
  project.ExcludeMasks = "*.exe;*.psd;*.exe;;";
  project.WindowBorder = 9;
  project.SigningToolName = "Gone";
  TAppModule &app = Open(project);
  TAppOptionsDockForm &form = Show(app);
  EXPECT_TRUE(Control<QRadioButton>(form, "SizeCustomRadio")->isChecked()) << "801 x 600 is no preset";
  EXPECT_TRUE(Control<QSpinBox>(form, "AppWidthEdit")->isEnabled());
  EXPECT_FALSE(Control<QCheckBox>(form, "OutputWin32CheckBox")->isChecked());
  // With both targets off, the 64-bit box shows ticked and the save stores it on.
  EXPECT_TRUE(Control<QCheckBox>(form, "OutputWin64CheckBox")->isChecked()) << "at least one target is built";
  // "*.exe;*.psd;*.exe;;" yields two list items: the repeated mask and the empty pieces are
  // dropped.
  EXPECT_EQ(Control<QListWidget>(form, "ExcludeMasksListBox")->count(), 2);
  ASSERT_TRUE(form.SaveOptionsFromMainForm());
  EXPECT_EQ(app.Project().ExcludeMasks, "*.exe;*.psd") << "a mask held twice is kept once";
  EXPECT_EQ(app.Project().WindowBorder, 9) << "a value no list item shows stays as it was";
  EXPECT_EQ(app.Project().SigningToolName, "Gone") << "a tool this configuration lacks is not dropped";
  EXPECT_TRUE(app.Project().OutputWin64);
}

TEST_F(AppOptionsDockFormTest, SizeRadiosFollowTheSizeAndPresetsSetIt) {
  TAppModule &app = Open(TAppProject());
  TAppOptionsDockForm &form = Show(app);
  auto *width = Control<QSpinBox>(form, "AppWidthEdit");
  auto *height = Control<QSpinBox>(form, "AppHeightEdit");
  // A default project's size matches the 800 preset, so the width and height edits start disabled.
  EXPECT_TRUE(Control<QRadioButton>(form, "Size800Radio")->isChecked());
  EXPECT_FALSE(width->isEnabled());
  EXPECT_FALSE(height->isEnabled());

  // A preset radio writes its size into the edits, here 360 by 640.
  Control<QRadioButton>(form, "Size360Radio")->click();
  EXPECT_EQ(QSize(width->value(), height->value()), QSize(360, 640));
  Control<QRadioButton>(form, "SizeCustomRadio")->click();
  EXPECT_TRUE(width->isEnabled());
  width->setValue(640);
  height->setValue(480);
  // After the edits are set by hand, updating the radios picks the preset that matches 640 by 480
  // and disables the edits again.
  form.UpdateSizeRadios();
  EXPECT_TRUE(Control<QRadioButton>(form, "Size640Radio")->isChecked());
  EXPECT_FALSE(width->isEnabled());
}

// The preview's Save hands back the window's place and client size; the pane takes them over.
TEST_F(AppOptionsDockFormTest, TheWindowPreviewsSizeIsTakenOver) {
  TAppProject project;
  // A width with no preset starts the pane on the custom size.
  project.Width = 801;
  TAppModule &app = Open(project);
  TAppOptionsDockForm &form = Show(app);
  // The preview dialog is resized to 640 by 480 and accepted, which plays the preview's Save.
  vantorel::test::AnswerNextDialog([](QDialog &dialog) {
    dialog.resize(640, 480);
    dialog.accept();
  });
  Control<QPushButton>(form, "AppWindowPreviewButton")->click();
  EXPECT_EQ(Control<QSpinBox>(form, "AppWidthEdit")->value(), 640);
  EXPECT_EQ(Control<QSpinBox>(form, "AppHeightEdit")->value(), 480);
  // The preview is not moved, so the top edit keeps its value.
  EXPECT_EQ(Control<QSpinBox>(form, "AppTopEdit")->value(), 50) << "a window left in place keeps its position";
  EXPECT_TRUE(Control<QRadioButton>(form, "Size640Radio")->isChecked());
  // The preview only fills the controls; the project's width is still the stored 801.
  EXPECT_EQ(app.Project().Width, 801) << "the project changes with the next save only";
}

TEST_F(AppOptionsDockFormTest, ExcludeMasksAreAddedOnceAndRemovedBySelection) {
  TAppModule &app = Open(TAppProject());
  TAppOptionsDockForm &form = Show(app);
  auto *edit = Control<QLineEdit>(form, "ExcludeMaskEdit");
  auto *add = Control<QPushButton>(form, "ExcludeMaskAddButton");
  auto *remove = Control<QPushButton>(form, "ExcludeMaskRemoveButton");
  auto *list = Control<QListWidget>(form, "ExcludeMasksListBox");
  // A text of blanks disables the add button.
  edit->setText("   ");
  EXPECT_FALSE(add->isEnabled()) << "a mask of blanks cannot be added";
  for (const char *mask : {"*.exe", "*.psd"}) {
    edit->setText(mask);
    add->click();
    // Each added mask clears the edit for the next one.
    EXPECT_TRUE(edit->text().isEmpty());
  }
  // Adding a mask already listed adds nothing; it selects the existing item and leaves the text in
  // the edit.
  edit->setText("*.exe");
  add->click();
  EXPECT_EQ(list->count(), 2);
  EXPECT_EQ(list->currentItem()->text(), "*.exe") << "the mask held already is selected instead";
  EXPECT_EQ(edit->text(), "*.exe");
  ASSERT_TRUE(remove->isEnabled());
  // Remove deletes the selected item, the "*.exe" just selected, so only "*.psd" is stored.
  remove->click();
  ASSERT_TRUE(form.SaveOptionsFromMainForm());
  EXPECT_EQ(app.Project().ExcludeMasks, "*.psd");
}

TEST_F(AppOptionsDockFormTest, SigningToolsListTheConfiguredOnesAndUnselectClearsTheChoice) {
  TAppProject project;
  project.SigningToolName = "Sign";
  TAppModule &app = Open(project);
  TAppOptionsDockForm &form = Show(app);
  auto *list = Control<QListWidget>(form, "SigningToolsListBox");
  // Only the two entries with a name and a command line are listed; the entry without a separator
  // is left out.
  ASSERT_EQ(list->count(), 2) << "the entry that is no name and command line is not listed";
  EXPECT_EQ(list->currentItem()->text(), "Sign");
  // Unselect clears the choice and then disables itself, and the save stores an empty tool name.
  Control<QPushButton>(form, "UnselectSigningToolButton")->click();
  EXPECT_FALSE(Control<QPushButton>(form, "UnselectSigningToolButton")->isEnabled());
  ASSERT_TRUE(form.SaveOptionsFromMainForm());
  EXPECT_EQ(app.Project().SigningToolName, "");
}

TEST_F(AppOptionsDockFormTest, InstallerControlsFollowTheBoxAndDriveTheSample) {
  TAppModule &app = Open(TAppProject());
  TAppOptionsDockForm &form = Show(app);
  auto *included = Control<QCheckBox>(form, "EdgeRuntimeCheckBox");
  auto *color = Control<QComboBox>(form, "InstallingIndicatorColorComboBox");
  auto *type = Control<QComboBox>(form, "InstallingIndicatorTypeComboBox");
  // The sample indicator is found by object name and cast to its own type to read its settings.
  auto *indicator = static_cast<TActivityIndicator *>(Control<QWidget>(form, "ActivityIndicator"));
  // With the runtime box unticked, the indicator colour and progress colour controls are disabled.
  EXPECT_FALSE(color->isEnabled());
  EXPECT_FALSE(Control<QPushButton>(form, "InstallingProgressColor")->isEnabled());
  included->setChecked(true);
  EXPECT_TRUE(color->isEnabled());
  EXPECT_TRUE(type->isEnabled());
  // Colour index 0 and type index 1 must reach the sample indicator as black and rotating sector.
  color->setCurrentIndex(0);
  type->setCurrentIndex(1);
  EXPECT_EQ(indicator->IndicatorColor(), TActivityIndicatorColor::aicBlack);
  EXPECT_EQ(indicator->IndicatorType(), TActivityIndicatorType::aitRotatingSector);
}

TEST_F(AppOptionsDockFormTest, EveryThemeHasAPreviewTheDesktopsOwnLookToo) {
  TAppModule &app = Open(TAppProject());
  TAppOptionsDockForm &form = Show(app);
  auto *themes = Control<QListWidget>(form, "AppThemesListBox");
  auto *preview = Control<QLabel>(form, "ThemePreview");
  EXPECT_EQ(themes->currentItem()->text(), "Windows");
  // The default theme, "Windows", still has a preview picture.
  EXPECT_FALSE(preview->pixmap().isNull()) << "a picture of the desktop's look";
  const QImage windows = preview->pixmap().toImage();
  themes->setCurrentItem(themes->findItems("Carbon", Qt::MatchExactly).first());
  EXPECT_FALSE(preview->pixmap().isNull());
  // Selecting another theme must change the picture, not just keep one.
  EXPECT_NE(preview->pixmap().toImage(), windows);
}

// The icon field says at once when the file it names is no icon file, with the path; an icon file, or nothing,
// leaves it silent. A relative path is read against the project's folder.
TEST_F(AppOptionsDockFormTest, IconFieldSaysWhenTheFileIsNoIconFile) {
  // Three non-icons are written: a real PNG, a text file named ".ico" and a path that does not
  // exist; a real icon is copied from the distribution.
  QImage picture(16, 16, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(Root + "picture.png"));
  WriteAll(Root + "notes.ico", "not an icon");
  ASSERT_TRUE(QFile::copy(vantorel::test::DistDir() + "Images/Apps.ico", Root + "app.ico"));
  const struct {
    const char *Case;
    QString Typed;
    QString Named; // the path the field names; empty when it says nothing
  } rows[] = {
      {"an icon file", Root + "app.ico", ""},
      {"an icon file, relative", "app.ico", ""},
      {"empty", "", ""},
      {"a PNG picture", Root + "picture.png", Root + "picture.png"},
      {"a PNG picture, relative", "picture.png", Root + "picture.png"},
      {"text named .ico", Root + "notes.ico", Root + "notes.ico"},
      {"a missing file", Root + "missing.ico", Root + "missing.ico"},
  };
  TAppModule &app = Open(TAppProject());
  TAppOptionsDockForm &form = Show(app);
  auto *edit = Control<QLineEdit>(form, "AppIconEdit");
  auto *status = Control<QLabel>(form, "AppIconStatusLabel");
  for (const auto &row : rows) {
    SCOPED_TRACE(row.Case);
    // A different text is set first so that the real text always changes the edit and fires the
    // check, even for a row whose text equals the previous one.
    edit->setText("placeholder");
    edit->setText(row.Typed);
    // The status label is hidden exactly when the row expects no message; otherwise it names the
    // file's full path, with a relative path resolved against the project folder.
    EXPECT_EQ(status->isHidden(), row.Named.isEmpty()) << status->text().toStdString();
    if (!row.Named.isEmpty()) {
      EXPECT_TRUE(status->text().contains(row.Named)) << status->text().toStdString();
    }
  }
}

// Each click shows the theme clicked, not the one selected before it.
TEST_F(AppOptionsDockFormTest, ThemePreviewShowsTheThemeJustClicked) {
  TAppModule &app = Open(TAppProject());
  TAppOptionsDockForm &form = Show(app);
  auto *themes = Control<QListWidget>(form, "AppThemesListBox");
  auto *preview = Control<QLabel>(form, "ThemePreview");
  // Renders the reference picture for a theme in a label of the same size and scaling, for
  // comparison with the pane's preview.
  const auto rendering = [](const QString &theme) {
    QLabel label;
    label.setFixedSize(209, 180);
    label.setScaledContents(true);
    EXPECT_TRUE(TStylesUtils::DrawThemePreview(theme, &label).has_value()) << theme.toStdString();
    return label.pixmap().toImage();
  };
  // "Carbon" comes again after another theme, so a preview that showed the previously selected
  // theme would fail there.
  for (const QString theme : {"Carbon", "Windows10 SlateGray", "Carbon"}) {
    SCOPED_TRACE(theme.toStdString());
    QListWidgetItem *item = themes->findItems(theme, Qt::MatchExactly).value(0);
    ASSERT_NE(item, nullptr);
    // The item is scrolled into view so that its rectangle lies inside the viewport before the
    // click.
    themes->scrollToItem(item);
    // A real mouse click at the item's centre goes through the same path as a user's click, not
    // through `setCurrentItem`.
    QTest::mouseClick(themes->viewport(), Qt::LeftButton, {}, themes->visualItemRect(item).center());
    ASSERT_EQ(themes->selectedItems().value(0), item);
    EXPECT_EQ(preview->pixmap().toImage(), rendering(theme));
  }
}

// F1 opens the help of the page shown; each page has its own anchor.
TEST_F(AppOptionsDockFormTest, F1AsksForTheHelpAnchorOfThePageShown) {
  const struct {
    TAppOptionsDockForm::TPage Page;
    const char *Anchor;
  } rows[] = {
      {TAppOptionsDockForm::InterfacePage, "#interface-options"},
      {TAppOptionsDockForm::InformationPage, "#information-options"},
      {TAppOptionsDockForm::ContentsPage, "#contents-options"},
      {TAppOptionsDockForm::WindowPage, "#window-options"},
      {TAppOptionsDockForm::CompilationPage, "#compilation-options"},
      {TAppOptionsDockForm::SigningToolPage, "#signing-options"},
      {TAppOptionsDockForm::EdgeInstallerPage, "#edge-installer-options"},
      {TAppOptionsDockForm::SecurityPage, "#security-options"},
      {TAppOptionsDockForm::JavascriptPage, "#javascript-options"},
      {TAppOptionsDockForm::ArgumentsPage, "#arguments-options"},
  };
  TAppModule &app = Open(TAppProject());
  TAppOptionsDockForm &form = Show(app);
  // The shipped help page is read once so that each anchor can be checked against it.
  const QByteArray help = ReadAll(vantorel::test::DistDir() + "Help/en-US/app-options.html");
  QSignalSpy asked(&form, &TAppOptionsDockForm::HelpRequested);
  for (const auto &row : rows) {
    SCOPED_TRACE(row.Anchor);
    asked.clear();
    // Each page's tree item is the top-level item at the page's enum value.
    form.SetOptionTab(row.Page);
    EXPECT_EQ(form.CurrentPage(), row.Page);
    EXPECT_EQ(form.TreeView()->currentItem(), form.TreeView()->topLevelItem(int(row.Page)));
    // Only an F1 key release is sent to the tree, and it must emit exactly one help request for
    // the page shown.
    QTest::keyRelease(form.TreeView(), Qt::Key_F1);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0][0].toString(), "app-options.html");
    EXPECT_EQ(asked[0][1].toString(), row.Anchor);
    // `row.Anchor + 1` skips the '#', so the help page must hold an element with that id.
    EXPECT_TRUE(help.contains(QByteArray("id=\"") + (row.Anchor + 1) + "\"")) << "the help page has the anchor";
  }
  // The tree chooses the page too.
  form.TreeView()->setCurrentItem(form.TreeView()->topLevelItem(7));
  EXPECT_EQ(form.CurrentPage(), TAppOptionsDockForm::SecurityPage);
}

} // namespace
