/*
 * Checks that the icon read from a program file holds as many sizes as the runtime's icon file has
 * images. A program without an icon, or a file that does not exist, gives a null icon.
 */
#include "runtime/app/ExeIcon.h"
#include "shared/exe/IconFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vantorel;
using vantorel::test::DistDir;

// The stub carries the runtime's icon; its windows show every size of it.
TEST(ExeIcon, ReadsEveryImageOfTheProgramsMainIcon) {
  const QIcon icon = runtime::TExeIcon::Load(DistDir() + QStringLiteral("Binaries/Win64/VantorelRuntime.dll"));
  const auto file = TIconFile::Load(DistDir() + QStringLiteral("Images/Runtime.ico"));
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(icon.availableSizes().size(), file->Images().size());
  EXPECT_FALSE(icon.pixmap(QSize(32, 32)).isNull());
}

TEST(ExeIcon, ProgramWithoutIconGivesNone) {
  EXPECT_TRUE(runtime::TExeIcon::Load(QStringLiteral("/bin/true")).isNull());
  EXPECT_TRUE(runtime::TExeIcon::Load(QStringLiteral("/nonexistent/program")).isNull());
}
