#include "shared/core/FileMask.h"

#include <gtest/gtest.h>

using vantorel::TFileMask;
using vantorel::TFileMaskRules;

namespace {

constexpr TFileMaskRules Search{.Sets = false, .AnyDotStarMatchesNoDot = true};

} // namespace

// The two kinds of masks share one engine; each row shows where their rules part.
TEST(FileMask, RulesDecideSetsAndNamesWithoutADot) {
  const struct {
    const char *Mask, *Name;
    bool ByDefault, BySearch;
  } cases[] = {
      {"[ab].txt", "a.txt", true, false},  {"[ab].txt", "[ab].txt", false, true}, {"[!a]*", "bee", true, false},
      {"notes.*", "notes", false, true},   {"notes.*", "notes.md", true, true},   {"n?tes.*", "nXtes", false, true},
      {"notes.*", "notes2", false, false}, {"*.*", "README", true, true},         {"a.*", "a.b.c", true, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.Mask) + " / " + c.Name);
    EXPECT_EQ(TFileMask(QString::fromUtf8(c.Mask)).Matches(QString::fromUtf8(c.Name)), c.ByDefault);
    EXPECT_EQ(TFileMask(QString::fromUtf8(c.Mask), Search).Matches(QString::fromUtf8(c.Name)), c.BySearch);
  }
}

// A character outside the 16-bit range is one character to "?" and has a letter case, under both rule sets.
TEST(FileMask, CharactersBeyondSixteenBitsAreWholeCharacters) {
  const QString smiley = QString::fromUtf8("a\xF0\x9F\x98\x80.png");
  // DESERET CAPITAL LETTER LONG I as the mask, its small letter in the name
  const QString deseretMask = QString::fromUtf8("\xF0\x90\x90\x80*");
  const QString deseretName = QString::fromUtf8("\xF0\x90\x90\xA8x");
  for (const TFileMaskRules rules : {TFileMaskRules{}, Search}) {
    SCOPED_TRACE(rules.Sets ? "default rules" : "search rules");
    EXPECT_TRUE(TFileMask(QStringLiteral("a?.png"), rules).Matches(smiley));
    EXPECT_FALSE(TFileMask(QStringLiteral("a??.png"), rules).Matches(smiley));
    EXPECT_TRUE(TFileMask(deseretMask, rules).Matches(deseretName));
  }
}
