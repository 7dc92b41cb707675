/*
 * Checks the window's release check against a loopback HTTP server whose address goes in the
 * VANTOREL_RELEASE_SERVER environment variable. The fixture stores the variable's earlier value,
 * sets the server's address and canned answers for the version and history files, and puts the
 * value back on destruction. Tests run the check by command or at start-up, cancel it with mouse
 * moves, or save the program options while that pane shows.
 */
#include "ide/app/MainActions.h"
#include "ide/app/MainForm.h"
#include "ide/options/ProgramOptionsDockForm.h"
#include "ide/services/NewVersionInfoForm.h"
#include "shared/config/ProgramConfig.h"
#include "shared/core/ProgramPaths.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QGuiApplication>
#include <QMenuBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

#include <optional>

using namespace vantorel;
using namespace vantorel::ide;
using vantorel::test::TLoopbackHttpServer;
using vantorel::test::WaitUntil;

namespace {

// The main window with the desktop services; a release server on this machine offers a later release.
class MainFormServicesTest : public ::testing::Test {
protected:
  MainFormServicesTest() : Config(Dir.filePath("General.xml")) {
    TProgramPaths::SetProgramDirPath(vantorel::test::DistDir());
    // Set before any window is built, so every window in these tests reads the loopback address.
    qputenv("VANTOREL_RELEASE_SERVER", Server.Url("").toUtf8());
    Server.Answer("/data/vantorel/Version.txt", {"text/plain", "Vantorel 2026.9 (7/15/2026)"});
    Server.Answer("/data/vantorel/History.txt", {"text/plain", "2026.9"});
  }
  ~MainFormServicesTest() override {
    TProgramPaths::SetProgramDirPath(QString());
    // Puts back the value read when the fixture was built.
    qputenv("VANTOREL_RELEASE_SERVER", FSavedServer);
  }

  static TNewVersionInfoForm *ReleaseDialogOf(const TMainForm &form) {
    TNewVersionInfoForm *dialog = nullptr;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return void and cannot be used in a
    // function that returns a value. A timeout after 10 seconds returns nullptr, which the callers
    // then assert against.
    EXPECT_TRUE(WaitUntil([&] { return (dialog = form.findChild<TNewVersionInfoForm *>()) != nullptr; }, 10000));
    return dialog;
  }

  // Declared first, so it is read before the constructor body replaces the variable.
  QByteArray FSavedServer = qgetenv("VANTOREL_RELEASE_SERVER");
  TLoopbackHttpServer Server;
  QTemporaryDir Dir;
  TProgramConfig Config;
};

TEST_F(MainFormServicesTest, CheckForUpdatesShowsTheNewRelease) {
  // The start-up check is off, so only the command can bring up the dialog.
  Config.Behaviour.CheckForNewReleasesAtStart = false;
  TMainForm form(Config, {});
  form.Action(TActionId::CheckForUpdates)->trigger();
  const TNewVersionInfoForm *dialog = ReleaseDialogOf(form);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "New release found!");
}

TEST_F(MainFormServicesTest, StartChecksOnceTheWindowShows) {
  Config.Behaviour.CheckForNewReleasesAtStart = true;
  TMainForm form(Config, {});
  form.show();
  ASSERT_NE(ReleaseDialogOf(form), nullptr);
  // The first request the server saw was for the version file.
  EXPECT_EQ(Server.Requests().value(0).Path, "/data/vantorel/Version.txt");
}

// During the 3 seconds after the window shows, one sideways move of the mouse over the docking area (documents or
// tool panels) calls the start-up release check off; moves up and down, and moves over the menu bar, do not.
TEST_F(MainFormServicesTest, SidewaysMouseOverTheDockingAreaCallsTheStartCheckOff) {
  Config.Behaviour.CheckForNewReleasesAtStart = true;
  const auto documents = [](TMainForm &form) -> QWidget * { return form.DockSite().DocumentArea(); };
  const auto messages = [](TMainForm &form) -> QWidget * { return form.Panel(TDockPanelId::Messages); };
  const auto menuBar = [](TMainForm &form) -> QWidget * { return form.menuBar(); };
  const struct {
    const char *Name;
    std::function<QWidget *(TMainForm &)> Over;
    QList<QPoint> Moves;
    bool Checks;
  } rows[] = {
      {"no move", documents, {}, true},
      {"up and down over the documents", documents, {{50, 20}, {50, 60}, {50, 100}}, true},
      {"sideways over the menu bar", menuBar, {{50, 5}, {120, 5}}, true},
      {"sideways over the documents", documents, {{50, 20}, {51, 20}}, false},
      {"down, then sideways over the messages", messages, {{30, 10}, {30, 40}, {60, 40}}, false},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.Name);
    TMainForm form(Config, {});
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // An active timer is the start-up check still waiting.
    ASSERT_TRUE(form.VersionTimer().isActive()) << "no release check waits once the window shows";
    QWidget *over = row.Over(form);
    for (const QPoint &move : row.Moves)
      QTest::mouseMove(over, move);
    // The timer still running after the moves means the check was not called off.
    EXPECT_EQ(form.VersionTimer().isActive(), row.Checks);
  }
  // No row let its 3 seconds run out, so the server must have had no requests.
  EXPECT_TRUE(Server.Requests().isEmpty()) << "a check was made within the 3 seconds";
}

// Save writes the program options while their pane shows and no project is current.
TEST_F(MainFormServicesTest, SaveWritesTheProgramOptionsWhileTheirPaneShows) {
  Config.Behaviour.CheckForNewReleasesAtStart = false;
  TMainForm form(Config, {});
  form.show();
  form.Action(TActionId::ProgramOptions)->trigger();
  auto *pane = form.findChild<TProgramOptionsDockForm *>();
  ASSERT_NE(pane, nullptr);
  // Flips the value stored in Config, so the save is sure to write a change.
  pane->ShowHintsCheckBox()->setChecked(!Config.GUI.ShowHints);
  const bool shown = pane->ShowHintsCheckBox()->isChecked();
  // The hourglass shows while the options are written, and goes afterwards.
  std::optional<Qt::CursorShape> cursorWhileSaving;
  QObject::connect(pane, &TProgramOptionsDockForm::ProgramOptionsSaved, [&] {
    const QCursor *cursor = QGuiApplication::overrideCursor();
    // Records the override cursor at the moment the options are reported saved.
    cursorWhileSaving = cursor ? cursor->shape() : Qt::ArrowCursor;
  });
  form.Action(TActionId::Save)->trigger();
  // A fresh configuration read from the file proves the value was written to disk.
  EXPECT_EQ(TProgramConfig(Dir.filePath("General.xml")).GUI.ShowHints, shown);
  EXPECT_EQ(cursorWhileSaving, std::optional<Qt::CursorShape>(Qt::WaitCursor));
  // No override cursor is left once the save is over.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
