/*
 * Checks the system elevation helper: the command it builds runs pkexec with the program resolved
 * to an absolute path followed by the caller's arguments unchanged, and which exit codes it treats
 * as a refusal.
 */
#include "platform/Elevation.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using vantorel::platform::TElevation;

// pkexec runs programs with a clean environment: it must be given the program's full path.
TEST(Elevation, PkexecGetsTheFullPathAndTheArgumentsAsGiven) {
  const TElevation &pkexec = TElevation::System();
  const auto command = pkexec.ElevatedCommand(u"sh"_s, {u"-c"_s, u"a b"_s});
  EXPECT_EQ(command.Program, u"pkexec"_s);
  ASSERT_EQ(command.Arguments.size(), 3);
  // sh is given by bare name; the first argument must be absolute and end in /sh, whichever folder
  // it was found in.
  EXPECT_TRUE(command.Arguments[0].startsWith('/')) << command.Arguments[0].toStdString();
  EXPECT_TRUE(command.Arguments[0].endsWith(u"/sh"_s)) << command.Arguments[0].toStdString();
  EXPECT_EQ(command.Arguments.mid(1), QStringList({u"-c"_s, u"a b"_s}));
}

TEST(Elevation, PkexecRefusalCodes) {
  const TElevation &pkexec = TElevation::System();
  // 126 and 127 count as refusals, while 0 and 1 do not.
  EXPECT_TRUE(pkexec.Refused(126));
  EXPECT_TRUE(pkexec.Refused(127));
  EXPECT_FALSE(pkexec.Refused(0));
  EXPECT_FALSE(pkexec.Refused(1));
}
