/*
 * Checks the module that writes a shell compile script for a project: the text it produces for
 * each debug and pause choice, its translated comments, the proposed file name, and that a written
 * script really runs the installation's compiler under /bin/sh and ends with its status. The
 * fixture gives each test a fresh temporary root and points the program folder at the distribution
 * folder, so the written scripts name a compiler that exists. TearDown undoes that. The last test
 * checks that the options dialog reads and stores its choices in the shared configuration.
 */
#include "ide/services/AppBatFileForm.h"
#include "ide/services/BatFileModule.h"
#include "shared/config/ProgramConfig.h"
#include "shared/core/ProgramPaths.h"
#include "shared/i18n/I18nModule.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vantorel;
using namespace vantorel::ide;
using vantorel::test::DistDir;
using vantorel::test::ReadAll;
using vantorel::test::WriteAll;

namespace {

class BatFileModuleTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FRoot.isValid());
    Root = FRoot.path() + "/";
    // The program folder is where the compiler path in the script comes from; the run tests below
    // expect a real build, so it must be the distribution folder.
    TProgramPaths::SetProgramDirPath(DistDir());
  }
  // Clears the program folder again so that later tests in the same process start from the unset
  // state.
  void TearDown() override { TProgramPaths::SetProgramDirPath(QString()); }

  // Runs the script with sh, nothing on its standard input (the pause reads end of file at once).
  static int RunScript(const QString &path, QString *output = nullptr) {
    QProcess sh;
    sh.setStandardInputFile(QProcess::nullDevice());
    sh.setProcessChannelMode(QProcess::MergedChannels);
    sh.start("/bin/sh", {path});
    // A minute leaves room for a full compile; on a timeout the failure is recorded and the status
    // below is still read.
    EXPECT_TRUE(sh.waitForFinished(60000));
    if (output)
      *output = QString::fromUtf8(sh.readAll());
    // A crash or kill gives -1, which can never equal the expected codes 0 or 1.
    return sh.exitStatus() == QProcess::NormalExit ? sh.exitCode() : -1;
  }

  QTemporaryDir FRoot;
  QString Root;
};

// The four cases cover every combination: only Debug changes the compile line, and only Pause adds
// the read line.
TEST_F(BatFileModuleTest, TheTextFollowsTheOptions) {
  const struct {
    bool Debug, Pause;
    QString CompileLine;
  } cases[] = {{false, false, R"("$COMPILER" "$APP")"},
               {true, false, R"("$COMPILER" "$APP" /debug)"},
               {false, true, R"("$COMPILER" "$APP")"},
               {true, true, R"("$COMPILER" "$APP" /debug)"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(QString("debug %1, pause %2").arg(c.Debug).arg(c.Pause).toStdString());
    // The paths hold no quotes, so they appear unchanged inside single quotes in the APP and
    // COMPILER assignments.
    const QByteArray text = TBatFileModule(c.Debug, c.Pause).ScriptText("/p/App.vkr", "/opt/v/VantorelCLI");
    EXPECT_TRUE(text.startsWith("#!/bin/sh\n")) << "no byte-order mark before the interpreter line";
    EXPECT_FALSE(text.contains('\r'));
    const QStringList lines = QString::fromUtf8(text).split('\n');
    // split gives an empty last element only when the text ends in a newline.
    EXPECT_EQ(lines.last(), "") << "the last line ends in LF";
    EXPECT_TRUE(lines.contains("APP='/p/App.vkr'"));
    EXPECT_TRUE(lines.contains("COMPILER='/opt/v/VantorelCLI'"));
    EXPECT_TRUE(lines.contains(c.CompileLine));
    EXPECT_EQ(lines.contains("read -r REPLY"), c.Pause);
    // size() - 2 skips that empty element and takes the script's real last line.
    EXPECT_EQ(lines.value(lines.size() - 2), R"(exit "$STATUS")") << "the compiler's status ends the script";
  }
}

TEST_F(BatFileModuleTest, CommentsFollowTheInterfaceLanguageAndCommandsDoNot) {
  TProgramConfig config(Root + "General.xml");
  config.GUI.Language = "de-DE";
  // Built from a configuration that selects German, this module switches the translation for the
  // rest of the test; only the comment line changes, while the commands and assignments keep their
  // form.
  const TI18nModule i18n(config);
  const QString text = QString::fromUtf8(TBatFileModule(true, true).ScriptText("/p/App.vkr", "/c"));
  EXPECT_TRUE(text.contains("\n# Erstellt von Keldane Vantorel 2026.8\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("\n\"$COMPILER\" \"$APP\" /debug\n"));
  EXPECT_TRUE(text.contains("\nAPP='/p/App.vkr'\n"));
}

TEST_F(BatFileModuleTest, ProposedNameKeepsTheProjectNameWithShellExtension) {
  // Only the last extension is replaced: the folder is dropped, and blanks and inner dots in the
  // name stay.
  EXPECT_EQ(TBatFileModule::ProposedFileName("/a b/My App.vkr"), "My App.sh");
  EXPECT_EQ(TBatFileModule::ProposedFileName("/a/my.app.vkr"), "my.app.sh");
}

// The written script compiles with the installation's compiler and returns its status, also after the pause; a
// project folder whose name holds command substitutions runs none of them.
TEST_F(BatFileModuleTest, WrittenScriptCompilesAndEndsWithTheCompilersStatus) {
  const QString marker = Root + "ran";
  // The folder name holds a single quote, a $( ) and a backtick substitution, each of which would
  // create the marker file if the shell evaluated the path instead of taking it literally.
  const QString hostile = Root + "it's $(touch " + marker + ") `touch " + marker + "` a b/";
  WriteAll(hostile + "index.html", "<html></html>");
  const QByteArray Good =
      "<Vantorel><App><ID>{1}</ID><Name>App</Name><IndexHtml>index.html</IndexHtml></App></Vantorel>";
  const struct {
    const char *Name;
    QByteArray Project;
    bool Pause;
    int ExitCode;
  } cases[] = {
      {"good", Good, false, 0},
      {"good with pause", Good, true, 0},
      {"broken", "<Vantorel><Other/></Vantorel>", false, 1},
      {"broken with pause", "<Vantorel><Other/></Vantorel>", true, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    WriteAll(hostile + "App.vkr", c.Project);
    // Removing the previous case's output makes the existence check below reflect only this run.
    QFile::remove(hostile + "App_Win64.exe");
    const QString script = Root + "compile.sh";
    ASSERT_TRUE(TBatFileModule(false, c.Pause).WriteBatFile(script, hostile + "App.vkr"));
    EXPECT_TRUE(QFileInfo(script).isExecutable());
    QString output;
    EXPECT_EQ(RunScript(script, &output), c.ExitCode) << output.toStdString();
    // The executable appears only when the compiler succeeds, so the broken project leaves none,
    // with or without the pause.
    EXPECT_EQ(QFileInfo::exists(hostile + "App_Win64.exe"), c.ExitCode == 0);
    EXPECT_FALSE(QFileInfo::exists(marker)) << "nothing in the path ran";
  }
}

// A script saved in the app folder names the developer's paths: the build it runs leaves it out of the app, by what
// it says, whatever its name and however its project's path had to be quoted.
TEST_F(BatFileModuleTest, AScriptInTheAppFolderStaysOutOfTheApp) {
  // Double quotes and $( ) inside the folder name call for a different quoting than a single quote
  // alone.
  const QString app = Root + "it's \"$(x)\" a b/";
  WriteAll(app + "index.html", "<html></html>");
  WriteAll(app + "App.vkr",
           "<Vantorel><App><ID>{1}</ID><Name>App</Name><IndexHtml>index.html</IndexHtml></App></Vantorel>");
  const QString script = app + "build it.sh";
  ASSERT_TRUE(TBatFileModule(false, false).WriteBatFile(script, app + "App.vkr"));
  QString output;
  EXPECT_EQ(RunScript(script, &output), 0) << output.toStdString();
  // The build reports the script by name as the project's own compile script, and the next check
  // shows it was not added to the app.
  EXPECT_TRUE(output.contains("build it.sh\": it is the compile script of this project.")) << output.toStdString();
  EXPECT_FALSE(output.contains("Adding \"it's \"$(x)\" a b/build it.sh\"")) << output.toStdString();
}

TEST_F(BatFileModuleTest, AFolderThatCannotBeWrittenIsAReasonAndNoFile) {
  // The parent folder does not exist, so the write fails; the result converts to false and carries
  // a non-empty reason.
  const auto written = TBatFileModule(false, false).WriteBatFile(Root + "missing/compile.sh", Root + "App.vkr");
  ASSERT_FALSE(written);
  EXPECT_FALSE(written.error().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(Root + "missing/compile.sh"));
}

// The dialog shows the stored options, and a cancelled save keeps what was chosen for the next time.
TEST_F(BatFileModuleTest, DialogKeepsItsOptionsInTheConfiguration) {
  TProgramConfig config(Root + "General.xml");
  config.BatFile.IncludeDebug = true;
  config.BatFile.IncludePause = false;
  TAppBatFileForm form(config, Root + "App.vkr");
  form.show();
  EXPECT_TRUE(form.IncludeDebugCheckbox()->isChecked());
  EXPECT_FALSE(form.IncludePauseCheckbox()->isChecked());
  form.IncludeDebugCheckbox()->setChecked(false);
  form.IncludePauseCheckbox()->setChecked(true);
  // reject() is the cancel path: the checkbox changes must not reach config.BatFile, but the
  // window placement is still stored.
  form.reject();
  EXPECT_TRUE(config.BatFile.IncludeDebug) << "Cancel stores nothing";
  EXPECT_GT(config.AppBatFileForm.Position.Width, 0) << "the placement is kept";
}

} // namespace
