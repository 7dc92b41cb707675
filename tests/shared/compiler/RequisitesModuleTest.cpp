/*
 * Tests TRequisitesModule's start-up check in a temporary program folder laid out with the
 * installation files and one sample project. SetUp points TProgramPaths at that folder and removes
 * the user samples folder; TearDown removes it again and resets the path, because both outlive a
 * single test. Check turns the TProgramExit the module throws into its exit code. The cases expect
 * a complete install to pass and copy the samples only when the user samples folder is absent. A
 * missing file or failed copy is expected to raise one error event and end with code 1, and a
 * missing file to stop the check before any copy.
 */
#include "shared/core/ProgramExit.h"
#include "shared/core/ProgramPaths.h"
#include "shared/compiler/RequisitesModule.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vantorel;
using vantorel::test::DistDir;
using vantorel::test::ReadAll;
using vantorel::test::WriteAll;

namespace {

// Relative paths the check requires; SetUp writes each one and EachMissingFileFailsTheCheck hides
// them one at a time.
const QStringList InstallationFiles = {
    "VantorelCLI",
    "Images/Apps.ico",
    "Images/Projects.ico",
    "Binaries/Win32/WebView2Installer.exe",
    "Binaries/Win32/WebView2Loader.dll",
    "Binaries/Win64/WebView2Loader.dll",
    "Binaries/Win32/VantorelIcon",
    "Binaries/Win32/VantorelRuntime.dll",
    "Binaries/Win64/VantorelRuntime.dll",
    "I18n/Vantorel.i18n",
};

class RequisitesModuleTest : public ::testing::Test {
protected:
  void SetUp() override {
    Program = FProgram.path() + "/";
    for (const QString &file : InstallationFiles)
      WriteAll(Program + file, "x");
    WriteAll(Program + "Samples/Hello/index.html", "hello");
    TProgramPaths::SetProgramDirPath(Program);
    // A samples folder left by an earlier test would make the check skip copying, so it is removed
    // first.
    QDir(TProgramPaths::GetUserSamplesDirPath()).removeRecursively();
    // Counts error events and confirms the handler is passed this fixture's own module.
    Module.OnRequisiteError = [this](TRequisitesModule &sender) {
      ++ErrorEvents;
      EXPECT_EQ(&sender, &Module);
    };
  }
  void TearDown() override {
    QDir(TProgramPaths::GetUserSamplesDirPath()).removeRecursively();
    TProgramPaths::SetProgramDirPath(QString());
  }

  // The exit code the check ended the program with, or -1 when it returned.
  int Check() {
    try {
      Module.CheckRequisites();
      return -1;
    } catch (const TProgramExit &exit) {
      return exit.ExitCode;
    }
  }

  QTemporaryDir FProgram;
  QString Program;
  TRequisitesModule Module;
  int ErrorEvents = 0;
};

TEST_F(RequisitesModuleTest, CompleteInstallationPassesAndCopiesTheSamplesOnce) {
  EXPECT_EQ(Check(), -1);
  EXPECT_EQ(ErrorEvents, 0);
  EXPECT_EQ(ReadAll(TProgramPaths::GetUserSamplesDirPath() + "Hello/index.html"), "hello");
  WriteAll(TProgramPaths::GetUserSamplesDirPath() + "Hello/index.html", "changed by the user");
  EXPECT_EQ(Check(), -1);
  EXPECT_EQ(ReadAll(TProgramPaths::GetUserSamplesDirPath() + "Hello/index.html"), "changed by the user");
}

TEST_F(RequisitesModuleTest, EachMissingFileFailsTheCheck) {
  for (const QString &file : InstallationFiles) {
    SCOPED_TRACE(file.toStdString());
    // Renaming rather than deleting lets the file be restored at the end of each pass, so exactly
    // one file is missing at a time.
    ASSERT_TRUE(QFile::rename(Program + file, Program + file + ".away"));
    ErrorEvents = 0;
    EXPECT_EQ(Check(), 1);
    EXPECT_EQ(ErrorEvents, 1);
    EXPECT_EQ(TRequisitesModule::FindMissingRequisite(), Program + file);
    EXPECT_FALSE(QFileInfo::exists(TProgramPaths::GetUserSamplesDirPath())) << "later steps are not performed";
    ASSERT_TRUE(QFile::rename(Program + file + ".away", Program + file));
  }
}

TEST_F(RequisitesModuleTest, ExistingEmptyUserSamplesFolderIsLeftAlone) {
  QDir().mkpath(TProgramPaths::GetUserSamplesDirPath());
  EXPECT_EQ(Check(), -1);
  EXPECT_TRUE(QDir(TProgramPaths::GetUserSamplesDirPath()).isEmpty());
}

TEST_F(RequisitesModuleTest, SamplesThatCannotBeCopiedFailTheCheck) {
  // Every required file is still present, so the failure can only come from the samples copy.
  QDir(Program + "Samples").removeRecursively();
  EXPECT_EQ(Check(), 1);
  EXPECT_EQ(ErrorEvents, 1);
}

// The installation folder the build lays out holds everything the check asks for.
TEST(RequisitesModule, BuiltInstallationIsComplete) {
  // Uses the real build output instead of a fixture folder; as a plain TEST with no TearDown, it
  // resets the path and removes the samples folder itself at the end.
  TProgramPaths::SetProgramDirPath(DistDir());
  const auto missing = TRequisitesModule::FindMissingRequisite();
  EXPECT_EQ(missing, std::nullopt) << missing.value_or(QString()).toStdString();
  EXPECT_TRUE(QFileInfo::exists(TProgramPaths::GetUserSamplesDirPath() + "Gallery/Gallery.vkr"));
  QDir(TProgramPaths::GetUserSamplesDirPath()).removeRecursively();
  TProgramPaths::SetProgramDirPath(QString());
}

} // namespace
