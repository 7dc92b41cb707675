/*
 * Runs whole builds through TCompileRunner on a small app folder inside a temporary installation.
 * Each test checks the lines the runner writes under "Compilation" in the messages dock and which
 * output files it leaves. It also covers how cancelling, a fault and a build asked for during a
 * build end. TFakeClock holds the time still, so the start and elapsed lines can be compared
 * exactly. The fixture points TProgramPaths at the temporary program folder for each test and
 * clears it again afterwards.
 */
#include "ide/compile/CompileRunner.h"

#include "FakeClock.h"
#include "ide/compile/AppCompileProgressForm.h"
#include "ide/compile/ProgramMessagesDockForm.h"
#include "shared/config/ProgramConfig.h"
#include "shared/core/ProgramPaths.h"
#include "shared/i18n/I18nModule.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vantorel;
using namespace vantorel::ide;
using vantorel::ide::test::TFakeClock;
using vantorel::test::WriteAll;

namespace {

// Gives the start line "Compile starts at 09:00:00.000" and, since the fake clock does not move,
// an elapsed time of zero.
const QDateTime Start(QDate(2026, 12, 12), QTime(9, 0, 0, 0));

// An installation with stand-in runtimes, an app folder with its project file, and the IDE's pieces of a build.
class CompileRunnerTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Every path below is built on FRoot, so nothing can run without it.
    ASSERT_TRUE(FRoot.isValid());
    const QString root = FRoot.path() + "/";
    program = root + "prog/";
    // A default build writes both a Win64 and a Win32 app, so both architecture folders get their
    // runtime and loader files.
    for (const char *file : {"Binaries/Win64/VantorelRuntime.dll", "Binaries/Win32/VantorelRuntime.dll",
                             "Binaries/Win64/WebView2Loader.dll", "Binaries/Win32/WebView2Loader.dll"})
      WriteAll(program + file, "stand-in");
    // Makes the runner and the i18n module look under prog/; TearDown clears this so the global
    // setting does not carry into other tests.
    TProgramPaths::SetProgramDirPath(program);
    I18n = std::make_unique<TI18nModule>(*Config);

    App = root + "work/MyApp/";
    WriteAll(App + "index.html", "<html>index</html>");
    // Five pages give lines such as "Adding \"myapp/pages/page3.html\"" to look for.
    for (int i = 0; i < 5; ++i)
      WriteAll(App + QString("pages/page%1.html").arg(i), "page");
    // The space in the name must carry through to the output names, e.g. "My App_Win64.exe".
    ProjectPath = App + "My App.vkr";
    WriteProject("<IndexHtml>index.html</IndexHtml>");
  }

  void TearDown() override { TProgramPaths::SetProgramDirPath(QString()); }

  // Wraps the settings in a minimal project file with CRLF line ends; empty settings leave out
  // IndexHtml, which makes a build fail.
  void WriteProject(const QByteArray &settings) {
    WriteAll(ProjectPath,
             "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Vantorel><App><ID>{1}</ID><Name>My App</Name>" + settings +
                 "</App></Vantorel>\r\n");
  }

  // The lines under "Compilation", without their times.
  QStringList CompilationLines() {
    // Each child reads "time :: message", and section(" :: ", 1) keeps all of it after the first
    // separator. For example, "09:00:00:000 :: Build success." becomes "Build success.". The
    // children of every top-level item named "Compilation" are joined in order.
    QStringList lines;
    const QTreeWidget &tree = *Messages.MessagesTreeView();
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
      if (tree.topLevelItem(i)->text(0) == "Compilation")
        for (int j = 0; j < tree.topLevelItem(i)->childCount(); ++j)
          lines.append(tree.topLevelItem(i)->child(j)->text(0).section(" :: ", 1));
    return lines;
  }

  // Declared first so the folder exists before Config builds its path from it.
  QTemporaryDir FRoot;
  QString program, App, ProjectPath;
  // Made before the runner, which keeps its signing tools.
  std::unique_ptr<TProgramConfig> Config = std::make_unique<TProgramConfig>(FRoot.path() + "/General.xml");
  std::unique_ptr<TI18nModule> I18n;
  QWidget MainWindow;
  TProgramMessagesDockForm Messages;
  // Tr is passed as a plain function, so swapping I18n changes the runner's language without
  // rebuilding the runner.
  TCompileRunner Runner{Messages, MainWindow, Config->SigningTools, &TI18nModule::Tr};
};

TEST_F(CompileRunnerTest, ShortBuildShowsNoProgressAndWritesItsLines) {
  TFakeClock clock(Start);
  int messagesWanted = 0, progressShown = 0;
  QObject::connect(&Runner, &TCompileRunner::MessagesWanted, [&] { ++messagesWanted; });
  QObject::connect(&Runner, &TCompileRunner::ProgressShown, [&] { ++progressShown; });

  EXPECT_TRUE(Runner.CompileCurrentApp(ProjectPath, "My App"));

  EXPECT_TRUE(QFileInfo::exists(App + "My App_Win64.exe"));
  EXPECT_TRUE(QFileInfo::exists(App + "My App_Win32.exe"));
  EXPECT_EQ(messagesWanted, 1);
  // The build ends without the clock moving, so it counts as short and no progress window comes
  // up.
  EXPECT_EQ(progressShown, 0);
  EXPECT_FALSE(Runner.IsCompiling());
  const QStringList lines = CompilationLines();
  ASSERT_GE(lines.size(), 4);
  EXPECT_EQ(lines.first(), "Compile starts at 09:00:00.000");
  EXPECT_EQ(lines[1], "Loading app project file");
  EXPECT_TRUE(lines.contains("Adding \"myapp/pages/page3.html\""));
  EXPECT_TRUE(lines.contains("Output at: " + App + "My App_Win32.exe"));
  // The result line and the elapsed time are always the last two lines.
  EXPECT_EQ(lines.mid(lines.size() - 2), QStringList({"Build success.", "Elapsed time: 00:00:00.000"}));
  // The tree item's own time uses a colon before the milliseconds, unlike the start line's ".000".
  EXPECT_TRUE(Messages.MessagesTreeView()->topLevelItem(0)->child(0)->text(0).startsWith("09:00:00:000 :: "));
}

// The start line, its time format included, is written in the user's language like the build's own lines.
TEST_F(CompileRunnerTest, StartLineAndItsTimeFollowTheUserLanguage) {
  // The time format "hh:nn:ss.zzz" is itself a translatable text, so both the words and the time's
  // separators change.
  WriteAll(program + "I18n/Vantorel.i18n",
           R"({"Cultures": ["en-US", "de-DE"], "Texts": {"Compile starts at %s": {"de-DE": "Beginn um %s"},
               "hh:nn:ss.zzz": {"de-DE": "hh.nn.ss,zzz"}, "Compiling app files": {"de-DE": "Dateien"}}})");
  Config->GUI.Language = "de-DE";
  I18n.reset();
  // The old module is destroyed first; the new one reads the changed Language and the file just
  // written.
  I18n = std::make_unique<TI18nModule>(*Config);
  TFakeClock clock(QDateTime(QDate(2026, 12, 12), QTime(9, 5, 7, 42)));
  ASSERT_TRUE(Runner.CompileCurrentApp(ProjectPath, "My App"));
  const QStringList lines = CompilationLines();
  ASSERT_FALSE(lines.isEmpty());
  // 42 ms is padded to ",042" by the translated format.
  EXPECT_EQ(lines.first(), "Beginn um 09.05.07,042");
  EXPECT_TRUE(lines.contains("Dateien"));
}

// The installation here has no icon tool: the messages say so under the icon step's error line.
TEST_F(CompileRunnerTest, AnIconToolThatCannotStartIsSaidInTheMessages) {
  TFakeClock clock(Start);
  WriteAll(App + "app.ico", "icon");
  // OutputWin32 is 0, so only the 64-bit app is built, and its icon step fails because no icon
  // tool is present.
  WriteProject("<IndexHtml>index.html</IndexHtml><OutputWin32>0</OutputWin32><IcoPath>app.ico</IcoPath>");
  EXPECT_TRUE(Runner.CompileCurrentApp(ProjectPath, "My App"));
  const QStringList lines = CompilationLines();
  const qsizetype error = lines.indexOf("Error adding the icon for the Windows 64 bits app");
  ASSERT_NE(error, -1) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.value(error + 1).startsWith("The icon tool could not be started: \"" + program +
                                                "Binaries/Win32/VantorelIcon\": "))
      << lines.value(error + 1).toStdString();
  // A failed icon step does not fail the build.
  EXPECT_EQ(lines.mid(lines.size() - 2, 1), QStringList{"Build success."});
}

// The window works while a step of the build runs long: its progress window comes up, takes the Cancel, and the
// build stops when the step is over, leaving the apps of the earlier build as they were.
TEST_F(CompileRunnerTest, CancelInTheProgressWindowStopsTheBuildAndKeepsTheEarlierApps) {
  // The icon tool holds the build until the test opens the gate (or for 20 s at most).
  const QString gate = FRoot.path() + "/gate";
  // The FIFO makes the icon tool's read block until the test writes to it; timeout 20 bounds the
  // wait if the test never does.
  ASSERT_EQ(::mkfifo(QFile::encodeName(gate).constData(), 0600), 0);
  const QString iconTool = program + "Binaries/Win32/VantorelIcon";
  // Inside sh -c, $0 is the gate path passed as the following argument.
  WriteAll(iconTool, "#!/bin/sh\nexec timeout 20 sh -c 'read line < \"$0\"' '" + gate.toUtf8() + "'\n");
  QFile::setPermissions(iconTool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  WriteAll(App + "app.ico", "icon");
  WriteProject("<IndexHtml>index.html</IndexHtml><IcoPath>app.ico</IcoPath>");
  WriteAll(App + "My App_Win64.exe", "earlier x64 app");
  WriteAll(App + "My App_Win32.exe", "earlier x86 app");
  // A snapshot of the folder, taken to prove afterwards that the cancel left no partial file.
  const QStringList appFolder = QDir(App).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  QStringList linesAtCancel;
  bool outputAtCancel = false, heldAtCancel = false;
  std::optional<bool> cancellingShown;
  QString caption;
  QObject::connect(&Runner, &TCompileRunner::ProgressShown, [&](TAppCompileProgressForm *form) {
    caption = form->windowTitle();
    // The user clicks Cancel; the build sees it at its next step.
    QTimer::singleShot(0, form, [&, form] {
      form->CancelButton()->click();
      linesAtCancel = CompilationLines();
      cancellingShown = !form->CancelButton()->isEnabled() && form->windowTitle() == "Cancelling..." &&
                        form->CancelButton()->text() == "Cancelling..." &&
                        form->ProgressLabel()->text() == "Cancelling...";
      // A build waiting at the gate has it open for reading.
      int fd = -1;
      // Opening a FIFO for writing with O_NONBLOCK fails until a reader has it open, so success
      // shows that the icon tool is waiting at the gate.
      vantorel::test::WaitUntil(
          [&] { return (fd = ::open(QFile::encodeName(gate).constData(), O_WRONLY | O_NONBLOCK)) >= 0; }, 5000);
      heldAtCancel = fd >= 0;
      // A difference from the snapshot means the build had already begun writing when Cancel was
      // clicked.
      outputAtCancel = QDir(App).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot) != appFolder;
      if (fd >= 0) {
        // The written line ends the tool's read, so the step finishes and the build sees the
        // cancel at its next step.
        EXPECT_EQ(::write(fd, "go\n", 3), 3);
        ::close(fd);
      }
    });
  });

  EXPECT_FALSE(Runner.CompileCurrentApp(ProjectPath, "My App"));

  EXPECT_EQ(caption, "Compile My App");
  ASSERT_TRUE(cancellingShown.has_value()) << "the progress window never came up";
  EXPECT_TRUE(*cancellingShown);
  EXPECT_TRUE(heldAtCancel) << "the window came up only once the long step was over";
  EXPECT_TRUE(outputAtCancel) << "the build had begun writing";
  EXPECT_EQ(vantorel::test::ReadAll(App + "My App_Win64.exe"), "earlier x64 app");
  EXPECT_EQ(vantorel::test::ReadAll(App + "My App_Win32.exe"), "earlier x86 app");
  EXPECT_EQ(QDir(App).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), appFolder)
      << "no partial file";
  const QStringList lines = CompilationLines();
  // After the cancel, only "Build cancelled." and the elapsed time are added. The real clock runs
  // here, so the elapsed time is under ten seconds rather than zero.
  ASSERT_EQ(lines.size(), linesAtCancel.size() + 2) << "no status after the cancel is shown:\n"
                                                    << lines.join('\n').toStdString();
  EXPECT_EQ(lines.mid(0, linesAtCancel.size()), linesAtCancel);
  EXPECT_EQ(lines.last(2).first(), "Build cancelled.");
  EXPECT_TRUE(lines.last().startsWith("Elapsed time: 00:00:0"));
}

TEST_F(CompileRunnerTest, SecondBuildReplacesTheFirstBuildsLinesOnly) {
  TFakeClock clock(Start);
  // This line opens a separate top-level group, so the tree is expected to hold two groups.
  Messages.Info("Program started.");
  ASSERT_TRUE(Runner.CompileCurrentApp(ProjectPath, "My App"));
  // With no IndexHtml, the second build fails at loading, and its lines replace only the first
  // build's group.
  WriteProject("");
  EXPECT_FALSE(Runner.CompileCurrentApp(ProjectPath, "My App"));
  const QTreeWidget &tree = *Messages.MessagesTreeView();
  ASSERT_EQ(tree.topLevelItemCount(), 2);
  EXPECT_EQ(tree.topLevelItem(0)->child(0)->text(0), "Program started.");
  EXPECT_EQ(CompilationLines(), QStringList({"Compile starts at 09:00:00.000", "Loading app project file",
                                             "Error: This app do not have any existing index.html file.",
                                             "Build failed.", "Elapsed time: 00:00:00.000"}));
}

TEST_F(CompileRunnerTest, FaultEndsTheBuildWithoutResultLinesAndIsReported) {
  TFakeClock clock(Start);
  // A missing project file is a fault reported on stderr; the build ends with no result or elapsed
  // line.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(Runner.CompileCurrentApp(App + "missing.vkr", "My App"));
  const std::string shown = testing::internal::GetCapturedStderr();
  EXPECT_NE(shown.find("missing.vkr"), std::string::npos) << shown;
  EXPECT_EQ(CompilationLines(), QStringList({"Compile starts at 09:00:00.000", "Loading app project file"}));
  EXPECT_FALSE(Runner.IsCompiling());
  // IsCompiling was reset by the fault, so the next build is not refused.
  EXPECT_TRUE(Runner.CompileCurrentApp(ProjectPath, "My App")) << "the next build runs";
}

TEST_F(CompileRunnerTest, BuildAskedForDuringABuildIsRefused) {
  TFakeClock clock(Start);
  std::optional<bool> nested;
  // Delivered while the first build lets the window work.
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(Runner.IsCompiling());
    nested = Runner.CompileCurrentApp(ProjectPath, "My App");
  });
  EXPECT_TRUE(Runner.CompileCurrentApp(ProjectPath, "My App"));
  ASSERT_TRUE(nested.has_value());
  EXPECT_FALSE(*nested);
  EXPECT_EQ(CompilationLines().filter("Compile starts at").size(), 1);
}

} // namespace
