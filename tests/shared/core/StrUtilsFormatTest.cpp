#include "shared/core/StrUtils.h"

#include <gtest/gtest.h>

using vantorel::TStrUtils;

TEST(StrUtilsFormat, FillsTheFirstPlaceholderOnly) {
  EXPECT_EQ(TStrUtils::FormatStr("Adding \"%s\"", "myapp/a %s b"), "Adding \"myapp/a %s b\"");
  EXPECT_EQ(TStrUtils::FormatStr("%s and %s", "x"), "x and %s");
  EXPECT_EQ(TStrUtils::FormatStr("no placeholder", "x"), "no placeholder");
}
