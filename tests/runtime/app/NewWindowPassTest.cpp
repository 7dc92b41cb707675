/*
 * Checks how a running instance hands a window's process a one-time pass. OpenWindow starts the
 * program with the app ID and a path as arguments, and puts a fresh "pid:token" pass in
 * VANTOREL_NEW_WINDOW_PASS. Redeem accepts that pass only for the same app ID and token, and only
 * once. TakePass reads the pass out of the environment and clears it.
 */
#include "runtime/app/NewWindowPass.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <future>
#include <gtest/gtest.h>

using namespace vantorel;
using runtime::TNewWindowPass;

namespace {

// Redeems from another thread, as another process would: the issuing instance answers from its event loop.
bool Redeem(const QString &appID, const QByteArray &pass) {
  std::future<bool> answer = std::async(std::launch::async, [&] { return TNewWindowPass::Redeem(appID, pass); });
  // A zero-second wait_for only polls, so this thread stays in WaitUntil for at most 30 s instead
  // of blocking in get().
  EXPECT_TRUE(
      test::WaitUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 30000));
  return answer.get();
}

// The window's process here is a script that keeps what it was given: its arguments and its pass.
TEST(NewWindowPassTest, APassFromTheRunningInstanceOpensOneWindowOfThatAppOnly) {
  QTemporaryDir dir;
  const QString program = dir.filePath("app");
  // Writing to "$2.part" and then renaming it makes the file appear whole, so the exists check
  // below never reads half a file.
  test::WriteAll(program, "#!/bin/sh\nprintf '%s\\n%s\\n%s' \"$1\" \"$2\" \"$VANTOREL_NEW_WINDOW_PASS\" > \"$2.part\"\n"
                          "mv \"$2.part\" \"$2\"\n");
  QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
  TNewWindowPass instance(QStringLiteral("com.example.pass"));
  const QString given = dir.filePath("given");
  // A stale pass in the parent's environment; the check below shows the child got a fresh one
  // instead.
  qputenv("VANTOREL_NEW_WINDOW_PASS", "from an earlier start");
  ASSERT_TRUE(instance.OpenWindow(program, given));
  qunsetenv("VANTOREL_NEW_WINDOW_PASS");
  ASSERT_TRUE(test::WaitUntil([&] { return QFile::exists(given); }, 30000));
  const QList<QByteArray> lines = test::ReadAll(given).split('\n');
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], "com.example.pass");
  EXPECT_EQ(lines[1], given.toUtf8());
  const QByteArray pass = lines[2];
  ASSERT_TRUE(pass.startsWith(QByteArray::number(QCoreApplication::applicationPid()) + ':')) << pass.toStdString();
  EXPECT_FALSE(pass.contains("earlier"));

  QByteArray otherToken = pass;
  // Flips only the last character, "0" to "1" and anything else to "0", so the token differs by
  // one byte.
  otherToken[otherToken.size() - 1] = otherToken.back() == '0' ? '1' : '0';
  EXPECT_FALSE(Redeem("com.example.other", pass)) << "another app took the pass";
  EXPECT_FALSE(Redeem("com.example.pass", otherToken));
  // Empty, colon-less, empty-pid and pid "1" forms, the last two keeping the right token.
  for (const QByteArray &malformed : {QByteArray(), QByteArray("no colon"), QByteArray(":" + pass.split(':')[1]),
                                      QByteArray("1:" + pass.split(':')[1])}) {
    SCOPED_TRACE(malformed.toStdString());
    EXPECT_FALSE(Redeem("com.example.pass", malformed));
  }
  EXPECT_TRUE(Redeem("com.example.pass", pass));
  EXPECT_FALSE(Redeem("com.example.pass", pass)) << "a pass opened a second window";
}

TEST(NewWindowPassTest, TheStartingProcessTakesThePassOutOfItsEnvironment) {
  qputenv("VANTOREL_NEW_WINDOW_PASS", "12:ab");
  EXPECT_EQ(TNewWindowPass::TakePass(), "12:ab");
  EXPECT_FALSE(qEnvironmentVariableIsSet("VANTOREL_NEW_WINDOW_PASS"));
  EXPECT_EQ(TNewWindowPass::TakePass(), "");
}

} // namespace
