/*
 * Tests the shell operations: running shell commands asynchronously, starting programs or opening
 * documents, showing a file in the desktop's file view, and listing window captions. Command
 * replies through a callback. The fixture's helper turns that into a value after waiting up to 10
 * s. The operations live in a unique_ptr so that a test can destroy them while a command is still
 * running. Desktop open and show calls go to a TFakeDesktopShell while a scoped replacement is
 * alive.
 */
#include "runtime/bridge/BridgeFakes.h"
#include "runtime/bridge/desktop/BridgeDesktopShell.h"
#include "runtime/bridge/operations/BridgeShellOperations.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <optional>

using namespace vantorel;
using namespace vantorel::test;

namespace {

class ShellOperationsTest : public ::testing::Test {
protected:
  // The reply, once it has come within a few seconds.
  std::optional<TBridgeReply> Command(const QJsonObject &data) {
    // The value stays empty if no reply came in time, so callers can test for it before
    // dereferencing.
    std::optional<TBridgeReply> reply;
    Operations->Command(data, [&reply](const TBridgeReply &r) { reply = r; });
    WaitUntil([&reply] { return reply.has_value(); }, 10000);
    return reply;
  }

  QTemporaryDir Dir;
  TBridgeDesktopShell Shell;
  std::unique_ptr<TBridgeShellOperations> Operations = std::make_unique<TBridgeShellOperations>(Shell);
};

TEST_F(ShellOperationsTest, CommandOutputArrivesWholeAsOneString) {
  const QString tricky = QStringLiteral("say \"hi\" \\ back\ttab \xC3\xA9");
  // "$1" is unset, so printf writes only a newline. "err" goes to stderr and still ends up in the
  // reply, after the stdout text: "\nerr\n".
  const auto reply = Command(QJsonObject{{"command", "printf '%s\\n' \"$1\"; echo err >&2"}});
  ASSERT_TRUE(reply);
  EXPECT_EQ(*reply, TBridgeReply::String("\nerr\n"));
  EXPECT_EQ(*Command(QJsonObject{{"command", "true"}}), TBridgeReply::String(""));
  WriteAll(Dir.path() + "/in.txt", tricky.toUtf8() + "\nline 2\n");
  EXPECT_EQ(*Command(QJsonObject{{"command", "cat in.txt"}, {"workingDir", Dir.path()}}),
            TBridgeReply::String(tricky + "\nline 2\n"));
  // A working directory that does not exist does not stop the command, which still answers with
  // its empty output.
  EXPECT_EQ(*Command(QJsonObject{{"command", "true"}, {"workingDir", Dir.path() + "/missing"}}),
            TBridgeReply::String(""));
  // The command reads no input, so "read" gets nothing and x stays empty.
  EXPECT_EQ(*Command(QJsonObject{{"command", "read x; echo \"[$x]\""}}), TBridgeReply::String("[]\n")); // no input
  EXPECT_EQ(*Command({}), TBridgeReply::Failure("Missing command"));
  // Once every reply has arrived, no command is counted as running.
  EXPECT_EQ(Operations->RunningCommands(), 0);
}

// The slow command starts a background sleep, writes that child's PID to a file and waits on it.
// The quick command still answers in the meantime. Destroying the operations must drop the pending
// reply and also end the sleeping child. kill with signal 0 only checks whether the process
// exists.
TEST_F(ShellOperationsTest, ACommandDoesNotBlockOtherCallsAndEndsWithTheBridge) {
  const QString pidFile = Dir.path() + "/pid";
  std::optional<TBridgeReply> slow;
  Operations->Command(QJsonObject{{"command", "sleep 60 & echo $! > " + pidFile + "; wait"}},
                      [&slow](const TBridgeReply &r) { slow = r; });
  const auto quick = Command(QJsonObject{{"command", "echo quick"}});
  EXPECT_EQ(*quick, TBridgeReply::String("quick\n"));
  EXPECT_FALSE(slow);
  const auto pid = [&pidFile] { return QFileInfo::exists(pidFile) ? ReadAll(pidFile).trimmed().toInt() : 0; };
  WaitUntil([&pid] { return pid() != 0; }, 5000);
  const pid_t sleeper = pid();
  ASSERT_GT(sleeper, 0);
  EXPECT_EQ(::kill(sleeper, 0), 0);
  Operations.reset(); // the bridge goes away
  QCoreApplication::processEvents();
  EXPECT_FALSE(slow); // no reply from a bridge that is gone
  EXPECT_TRUE(WaitUntil([sleeper] { return ::kill(sleeper, 0) != 0; }, 5000)) << "the command's own child still runs";
}

TEST_F(ShellOperationsTest, ExecuteStartsProgramsWithoutAShellAndOpensDocumentsOnTheDesktop) {
  TFakeDesktopShell desktop;
  const TFakeDesktopShell::TScopedReplacement replaced(desktop);
  const QString script = Dir.path() + "/record.sh";
  const QString record = Dir.path() + "/args.txt";
  // The script writes its arguments separated by "|" to a temporary file and renames it when done,
  // so the wait never sees a half-written record.
  WriteAll(script, ("#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\"; done > " + record + ".tmp && mv " + record +
                    ".tmp " + record + "\n")
                       .toUtf8());
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // Quotes group "two three", while ";", "touch" and "$(id)" arrive as plain arguments. That shows
  // no shell interprets the string.
  EXPECT_EQ(Operations->Execute(QJsonObject{{"filePath", script}, {"arguments", "one \"two three\" ;touch x $(id)"}}),
            True);
  ASSERT_TRUE(WaitUntil([&record] { return QFileInfo::exists(record); }, 5000));
  EXPECT_EQ(ReadAll(record), "one|two three|;touch|x|$(id)|");

  const QString document = Dir.path() + "/doc.txt";
  WriteAll(document, "x");
  EXPECT_EQ(Operations->Execute(QJsonObject{{"filePath", document}}), True);
  EXPECT_EQ(desktop.Opened, QStringList{document});
  EXPECT_EQ(Operations->Explore(QJsonObject{{"filePath", document}}), True);
  EXPECT_EQ(desktop.Shown, QStringList{document});

  // A missing file fails with the system's text for ENOENT. A desktop that refuses the open, or an
  // absent filePath, also fails.
  const TBridgeReply missing = Operations->Execute(QJsonObject{{"filePath", Dir.path() + "/nothing.txt"}});
  EXPECT_EQ(missing, TBridgeReply::Failure(qt_error_string(ENOENT)));
  EXPECT_FALSE(Operations->Explore(QJsonObject{{"filePath", Dir.path() + "/nothing.txt"}}).Success);
  desktop.Accept = false;
  EXPECT_FALSE(Operations->Execute(QJsonObject{{"filePath", document}}).Success);
  EXPECT_EQ(Operations->Execute({}), TBridgeReply::Failure("Missing filePath"));
  EXPECT_EQ(Operations->Explore({}), TBridgeReply::Failure("Missing filePath"));
  // The system would end the name at the NUL and start "script" itself.
  const QString cut = script + QChar(0) + ".txt";
  EXPECT_EQ(Operations->Execute(QJsonObject{{"filePath", cut}}),
            TBridgeReply::Failure("The filePath holds a control character."));
  EXPECT_EQ(Operations->Explore(QJsonObject{{"filePath", document + "\n"}}),
            TBridgeReply::Failure("The filePath holds a control character."));
  EXPECT_EQ(*Command(QJsonObject{{"command", "true"}, {"workingDir", Dir.path() + QChar(0) + "x"}}),
            TBridgeReply::Failure("The workingDir holds a control character."));
}

// The captions depend on the display, so only the shape of the reply is checked: it parses as a
// JSON array.
TEST_F(ShellOperationsTest, WindowCaptionsAreAnArrayOfStrings) {
  const TBridgeReply reply = Operations->Windows({});
  ASSERT_TRUE(reply.Success);
  EXPECT_TRUE(QJsonDocument::fromJson(reply.Result.toUtf8()).isArray()) << reply.Result.toStdString();
}

} // namespace
