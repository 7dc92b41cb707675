#include "platform/Elevation.h"

#include <gtest/gtest.h>

using vantorel::platform::TElevation;

// pkexec runs programs with a clean environment: it must be given the program's full path.
TEST(Elevation, PkexecGetsTheFullPathAndTheArgumentsAsGiven) {
  const TElevation &pkexec = TElevation::System();
  const auto command = pkexec.ElevatedCommand(u"sh"_qs, {u"-c"_qs, u"a b"_qs});
  EXPECT_EQ(command.Program, u"pkexec"_qs);
  ASSERT_EQ(command.Arguments.size(), 3);
  EXPECT_TRUE(command.Arguments[0].startsWith('/')) << command.Arguments[0].toStdString();
  EXPECT_TRUE(command.Arguments[0].endsWith(u"/sh"_qs)) << command.Arguments[0].toStdString();
  EXPECT_EQ(command.Arguments.mid(1), QStringList({u"-c"_qs, u"a b"_qs}));
}

TEST(Elevation, PkexecRefusalCodes) {
  const TElevation &pkexec = TElevation::System();
  EXPECT_TRUE(pkexec.Refused(126));
  EXPECT_TRUE(pkexec.Refused(127));
  EXPECT_FALSE(pkexec.Refused(0));
  EXPECT_FALSE(pkexec.Refused(1));
}
