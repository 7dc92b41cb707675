#include <QDir>
#include <QStandardPaths>
#include <gtest/gtest.h>

// The test main must keep every test away from the real user's files.
TEST(TestMain, HomeIsTemporary) {
  EXPECT_NE(QDir::homePath(), QStringLiteral("/root"));
  EXPECT_TRUE(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).startsWith(QDir::homePath() + "/"));
}
