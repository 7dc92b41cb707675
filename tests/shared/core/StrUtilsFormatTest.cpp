#include "shared/core/StrUtils.h"

#include <gtest/gtest.h>

using vantorel::TStrUtils;

TEST(StrUtilsFormat, FillsTheFirstPlaceholderOnly) {
  EXPECT_EQ(TStrUtils::FormatStr("Adding \"%s\"", "myapp/a %s b"), "Adding \"myapp/a %s b\"");
  EXPECT_EQ(TStrUtils::FormatStr("%s and %s", "x"), "x and %s");
  EXPECT_EQ(TStrUtils::FormatStr("no placeholder", "x"), "no placeholder");
}

TEST(StrUtilsFormat, ElapsedTime) {
  EXPECT_EQ(TStrUtils::FormatElapsed(4500), "00:00:04.500");
  EXPECT_EQ(TStrUtils::FormatElapsed(0), "00:00:00.000");
  EXPECT_EQ(TStrUtils::FormatElapsed(((25 * 60 + 1) * 60 + 2) * 1000 + 7), "25:01:02.007");
}
