/*
 * Runs the installer script found under Binaries/Win32 with /bin/sh and the arguments /silent
 * /install. A script named apt-get sits first on PATH in a temporary bin directory and logs each
 * call together with its DEBIAN_FRONTEND value. The test checks that the installer exits 0 and
 * makes exactly one update and then a quiet, non-interactive install of the engine packages. It
 * does so both when the update succeeds and when it fails.
 */
#include "support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vantorel::test;

namespace {

// The installer script the apps carry, run against a stand-in apt-get that records its calls.
class WebView2InstallerTest : public ::testing::Test {
protected:
  struct TRun {
    int ExitCode = -1;
    QString Calls;
  };

  // Writes the logging apt-get, makes it executable, runs the installer and returns its exit code
  // along with the log text. updateExitCode is returned for "update" only; every other call exits
  // 0.
  TRun Run(int updateExitCode) {
    const QString bin = Dir.filePath(QStringLiteral("bin"));
    const QString log = Dir.filePath(QStringLiteral("calls"));
    WriteAll(bin + QStringLiteral("/apt-get"), QStringLiteral("#!/bin/sh\n"
                                                              "echo \"$DEBIAN_FRONTEND $*\" >> '%1'\n"
                                                              "[ \"$1\" = update ] && exit %2\n"
                                                              "exit 0\n")
                                                   .arg(log)
                                                   .arg(updateExitCode)
                                                   .toUtf8());
    // The owner execute bit is needed for the PATH lookup to run the script.
    QFile::setPermissions(bin + QStringLiteral("/apt-get"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), bin + QStringLiteral(":/usr/bin:/bin"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("/bin/sh"), {DistDir() + QStringLiteral("Binaries/Win32/WebView2Installer.exe"),
                                              QStringLiteral("/silent"), QStringLiteral("/install")});
    // Waits thirty seconds; a timeout fails the expectation, but the run still returns.
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitCode(), QString::fromUtf8(ReadAll(log))};
  }

  QTemporaryDir Dir;
};

TEST_F(WebView2InstallerTest, InstallsTheEnginePackagesWithoutQuestionsEvenWhenAnUpdateFails) {
  const QString install = QStringLiteral(
      "noninteractive install -y -q --no-install-recommends libqt6webenginecore6 libqt6webenginecore6-bin "
      "libqt6webengine6-data libqt6webenginewidgets6 libqt6webchannel6\n");
  for (const int updateExitCode : {0, 100}) {
    SCOPED_TRACE(updateExitCode);
    // The script appends to its log, so the previous iteration's log has to go.
    QFile::remove(Dir.filePath(QStringLiteral("calls")));
    const TRun run = Run(updateExitCode);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Calls, QStringLiteral("noninteractive update -q\n") + install);
  }
}

} // namespace
