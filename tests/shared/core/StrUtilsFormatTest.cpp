/*
 * Tests FormatStr, which fills placeholders left to right with values inserted as literal text,
 * and FormatElapsed, which spells milliseconds as hours, minutes, seconds and milliseconds.
 */
#include "shared/core/StrUtils.h"

#include <gtest/gtest.h>

using vantorel::TStrUtils;

TEST(StrUtilsFormat, FillsTheFirstPlaceholderOnly) {
  // The "%s" inside the value is not filled again, because only the format's placeholders are.
  EXPECT_EQ(TStrUtils::FormatStr("Adding \"%s\"", "myapp/a %s b"), "Adding \"myapp/a %s b\"");
  EXPECT_EQ(TStrUtils::FormatStr("%s and %s", "x"), "x and %s");
  EXPECT_EQ(TStrUtils::FormatStr("no placeholder", "x"), "no placeholder");
}

TEST(StrUtilsFormat, FillsThePlaceholdersInOrderWithTheValuesAsTheyAre) {
  const struct {
    const char *Format;
    QStringList Values;
    const char *Text;
  } rows[] = {
      {"Current size: %d x %d", {"640", "480"}, "Current size: 640 x 480"},
      {"%s of %s", {"%s", "%d"}, "%s of %d"}, // a value is never a format
      {"%s and %s", {"x"}, "x and %s"},
      {"one %s", {"x", "y"}, "one x"},
      {"no placeholder, 100%", {"x"}, "no placeholder, 100%"},
      {"%s", {}, "%s"},
  };
  // Placeholders with no value stay as written; values beyond the placeholders are dropped.
  for (const auto &row : rows) {
    SCOPED_TRACE(row.Format);
    EXPECT_EQ(TStrUtils::FormatStr(row.Format, row.Values), row.Text);
  }
}

TEST(StrUtilsFormat, ElapsedTime) {
  EXPECT_EQ(TStrUtils::FormatElapsed(4500), "00:00:04.500");
  EXPECT_EQ(TStrUtils::FormatElapsed(0), "00:00:00.000");
  // ((25*60+1)*60+2)*1000+7 = 90062007 ms; hours are not wrapped at 24, so this gives 25.
  EXPECT_EQ(TStrUtils::FormatElapsed(((25 * 60 + 1) * 60 + 2) * 1000 + 7), "25:01:02.007");
}
