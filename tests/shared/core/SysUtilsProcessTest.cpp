#include "platform/Elevation.h"
#include "shared/core/SysUtils.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using vantorel::TSysUtils;

namespace {

// Waits for a file that a detached process writes whole (moved into place); the test fails on the content,
// not on time.
QByteArray WaitForFile(const QString &path) {
  vantorel::test::WaitUntil([&path] { return QFileInfo::exists(path); }, 20000);
  return QFileInfo::exists(path) ? vantorel::test::ReadAll(path) : QByteArray();
}

TEST(SysUtilsProcess, GetDosOutputCapturesBothStreamsInOrder) {
  EXPECT_EQ(TSysUtils::GetDosOutput(u"echo out; echo err 1>&2; echo out2"_s, {}), u"out\nerr\nout2\n"_s);
  EXPECT_EQ(TSysUtils::GetDosOutput(u"echo only-error >&2"_s, {}), u"only-error\n"_s);
}

// Many multi-byte characters: none may be cut in two however the output arrives.
TEST(SysUtilsProcess, GetDosOutputDecodesMultiByteTextWhole) {
  const QString expected = QString(u"é€😀"_s).repeated(20000);
  EXPECT_EQ(TSysUtils::GetDosOutput(u"i=0; while [ $i -lt 20000 ]; do printf 'é€😀'; i=$((i+1)); done"_s, {}),
            expected);
}

TEST(SysUtilsProcess, GetDosOutputRunsInWorkingDirWithoutInput) {
  QTemporaryDir dir;
  const QString canonical = QFileInfo(dir.path()).canonicalFilePath();
  EXPECT_EQ(TSysUtils::GetDosOutput(u"pwd -P"_s, dir.path()), canonical + "\n");
  // Input comes from nowhere: a command that reads it ends at once instead of waiting for ever.
  EXPECT_EQ(TSysUtils::GetDosOutput(u"cat; echo done"_s, {}), u"done\n"_s);
  EXPECT_EQ(TSysUtils::GetDosOutput(u"echo never"_s, dir.filePath(u"missing"_s)), QString());
}

TEST(SysUtilsProcess, ExecAndWaitReturnsExitCode) {
  const QString sh = u"/bin/sh"_s;
  EXPECT_EQ(TSysUtils::ExecAndWait(sh, {u"-c"_s, u"exit 7"_s}), 7);
  // Arguments reach the program as given, spaces and quotes included.
  EXPECT_EQ(TSysUtils::ExecAndWait(sh, {u"-c"_s, u"exit $#"_s, u"sh"_s, u"a b"_s, u"\"c\""_s}), 2);
  EXPECT_EQ(TSysUtils::ExecAndWait(sh, {u"-c"_s, u"[ \"$1\" = 'a b' ]"_s, u"sh"_s, u"a b"_s}), 0);
  EXPECT_EQ(TSysUtils::ExecAndWait(u"/no/such/program"_s, {}), 0);
  // A crash must not look like success.
  EXPECT_EQ(TSysUtils::ExecAndWait(sh, {u"-c"_s, u"kill -SEGV $$"_s}), 128 + 11);
}

// The program runs in a process group other than this program's, waited for or not: a Ctrl+C meant for this
// program is not its.
TEST(SysUtilsProcess, ExecCmdStartsItsProgramInAGroupOfItsOwn) {
  QTemporaryDir dir;
  // Its process id and its group's, from the system's own line on it.
  const QString idsIntoPlace =
      u"f=\"$1\"; set -- $(cat /proc/$$/stat); printf '%s %s' \"$1\" \"$5\" > \"$f.tmp\" && mv \"$f.tmp\" \"$f\""_s;
  for (const bool wait : {true, false}) {
    SCOPED_TRACE(wait ? "waited for" : "detached");
    const QString ids = dir.filePath(wait ? u"waited"_s : u"detached"_s);
    TSysUtils::ExecCmd(u"/bin/sh"_s, {u"-c"_s, idsIntoPlace, u"sh"_s, ids}, wait);
    const QList<QByteArray> said = (wait ? vantorel::test::ReadAll(ids) : WaitForFile(ids)).split(' ');
    ASSERT_EQ(said.size(), 2) << "the program did not run";
    EXPECT_NE(said[1].toLongLong(), qint64(::getpgrp())) << "in this program's group";
  }
  TSysUtils::ExecCmd(u"/no/such/program"_s, {}, true); // silent
}

// A program that cannot start is no exit code: the reason names it. One that ran keeps its code and, when asked,
// what it wrote.
TEST(SysUtilsProcess, RunAndWaitTellsAProgramThatCannotStartApart) {
  QTemporaryDir dir;
  const QString notExecutable = dir.filePath(u"tool"_s);
  vantorel::test::WriteAll(notExecutable, "#!/bin/sh\nexit 0\n");
  const QString sh = u"/bin/sh"_s;
  using Output = TSysUtils::TProgramOutput;
  for (const QString &program : {u"/no/such/program"_s, notExecutable, dir.path()}) {
    SCOPED_TRACE(program.toStdString());
    for (const Output output : {Output::Discarded, Output::Kept, Output::Shared}) {
      const auto run = TSysUtils::RunAndWait(program, {}, output);
      ASSERT_FALSE(run);
      EXPECT_TRUE(run.error().startsWith("\"" + program + "\": ")) << run.error().toStdString();
      EXPECT_GT(run.error().size(), program.size() + 4) << "a reason follows the program";
    }
  }
  const auto kept = TSysUtils::RunAndWait(sh, {u"-c"_s, u"echo out; echo err >&2; exit 3"_s}, Output::Kept);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->ExitCode, 3);
  EXPECT_EQ(kept->Output, "out\nerr\n");
  const auto discarded = TSysUtils::RunAndWait(sh, {u"-c"_s, u"echo out; exit 0"_s}, Output::Discarded);
  ASSERT_TRUE(discarded);
  EXPECT_EQ(discarded->ExitCode, 0);
  EXPECT_EQ(discarded->Output, QByteArray());
  const auto crashed = TSysUtils::RunAndWait(sh, {u"-c"_s, u"kill -SEGV $$"_s}, Output::Shared);
  ASSERT_TRUE(crashed);
  EXPECT_EQ(crashed->ExitCode, 128 + 11);
}

// Runs the program as it is, so that the waiting can be tested without a prompt.
class TDirectElevation final : public vantorel::platform::TElevation {
public:
  vantorel::platform::TCommand ElevatedCommand(const QString &Program, const QStringList &Arguments) const override {
    return {Program, Arguments};
  }
  bool Refused(int ExitCode) const override { return ExitCode == 126; }
};

TEST(SysUtilsProcess, ShellExecAsAdminAndWaitKeepsEventsFlowing) {
  TDirectElevation direct;
  const TDirectElevation::TScopedReplacement replaced(direct);

  bool timerFired = false;
  QTimer::singleShot(0, [&timerFired] { timerFired = true; });
  EXPECT_EQ(TSysUtils::ShellExecAsAdminAndWait(u"/bin/sh"_s, {u"-c"_s, u"sleep 0.3; exit 5"_s}), 5);
  EXPECT_TRUE(timerFired) << "events must be handled while waiting";

  EXPECT_EQ(TSysUtils::ShellExecAsAdminAndWait(u"/bin/sh"_s, {u"-c"_s, u"exit 126"_s}), 0) << "declined";
  EXPECT_EQ(TSysUtils::ShellExecAsAdminAndWait(u"/no/such/program"_s, {}), 0);
}

} // namespace
