#include "ide/services/ExitStart.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vantorel::ide;

namespace {

// The requested program starts when the exit has come, not when it was asked for, and only once.
TEST(ExitStart, StartsTheRequestedProgramOnlyAtExitAndOnce) {
  QTemporaryDir dir;
  const QString program = dir.filePath("installer.sh");
  const QString mark = dir.filePath("started");
  vantorel::test::WriteAll(program, "#!/bin/sh\necho run >> '" + mark.toUtf8() + "'\n");
  QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  TExitStart::Request(program);
  EXPECT_FALSE(QFileInfo::exists(mark));
  TExitStart::StartRequested();
  ASSERT_TRUE(vantorel::test::WaitUntil([&] { return QFileInfo(mark).size() > 0; }, 10000));
  TExitStart::StartRequested();
  EXPECT_EQ(vantorel::test::ReadAll(mark), "run\n");
}

} // namespace
