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
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
    qputenv("VANTOREL_RELEASE_SERVER", Server.Url("").toUtf8());
    Server.Answer("/data/vantorel/Version.txt", {"text/plain", "Vantorel 2026.9 (7/15/2026)"});
    Server.Answer("/data/vantorel/History.txt", {"text/plain", "2026.9"});
  }
  ~MainFormServicesTest() override {
    TProgramPaths::SetProgramDirPath(QString());
    qputenv("VANTOREL_RELEASE_SERVER", FSavedServer);
  }

  static TNewVersionInfoForm *ReleaseDialogOf(const TMainForm &form) {
    TNewVersionInfoForm *dialog = nullptr;
    EXPECT_TRUE(WaitUntil([&] { return (dialog = form.findChild<TNewVersionInfoForm *>()) != nullptr; }, 10000));
    return dialog;
  }

  QByteArray FSavedServer = qgetenv("VANTOREL_RELEASE_SERVER");
  TLoopbackHttpServer Server;
  QTemporaryDir Dir;
  TProgramConfig Config;
};

TEST_F(MainFormServicesTest, CheckForUpdatesShowsTheNewRelease) {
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
  EXPECT_EQ(Server.Requests().value(0).Path, "/data/vantorel/Version.txt");
}

// Save writes the program options while their pane shows and no project is current.
TEST_F(MainFormServicesTest, SaveWritesTheProgramOptionsWhileTheirPaneShows) {
  Config.Behaviour.CheckForNewReleasesAtStart = false;
  TMainForm form(Config, {});
  form.show();
  form.Action(TActionId::ProgramOptions)->trigger();
  auto *pane = form.findChild<TProgramOptionsDockForm *>();
  ASSERT_NE(pane, nullptr);
  pane->ShowHintsCheckBox()->setChecked(!Config.GUI.ShowHints);
  const bool shown = pane->ShowHintsCheckBox()->isChecked();
  // The hourglass shows while the options are written, and goes afterwards.
  std::optional<Qt::CursorShape> cursorWhileSaving;
  QObject::connect(pane, &TProgramOptionsDockForm::ProgramOptionsSaved, [&] {
    const QCursor *cursor = QGuiApplication::overrideCursor();
    cursorWhileSaving = cursor ? cursor->shape() : Qt::ArrowCursor;
  });
  form.Action(TActionId::Save)->trigger();
  EXPECT_EQ(TProgramConfig(Dir.filePath("General.xml")).GUI.ShowHints, shown);
  EXPECT_EQ(cursorWhileSaving, std::optional<Qt::CursorShape>(Qt::WaitCursor));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
