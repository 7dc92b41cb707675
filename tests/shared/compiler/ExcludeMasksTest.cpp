/*
 * Tests TExcludeMasks, built from a semicolon-separated mask list, and its static wildcard matcher
 * MatchesName. The cases expect matching to ignore letter case, including non-ASCII letters. A
 * mask with a folder part like docs\*.* is matched against the tail of a path. Blank and empty
 * entries are expected to add no mask.
 */
#include "shared/compiler/ExcludeMasks.h"

#include <gtest/gtest.h>

using vantorel::TExcludeMasks;

TEST(ExcludeMasks, MatchesFileNamesAndFolderTails) {
  // Spaces around each entry are trimmed and the empty entries from ;; are skipped, yet the space
  // inside My App stays part of the name, as the first cases show.
  const TExcludeMasks masks(" My App.vkr;My App_Win32.exe ; My App_Win64.exe;*.MD;docs\\*.*;secret?.txt;;");
  const struct {
    const char *Path;
    bool Excluded;
  } cases[] = {
      {"myapp/My App_Win64.exe", true},
      {"myapp/my app_win64.EXE", true},
      {"myapp/sub/My App_Win32.exe", true},
      {"myapp/My App.vkr", true},
      {"myapp/Other.vkr", false},
      {"myapp/readme.md", true},
      {"myapp/a/b/NOTES.Md", true},
      {"myapp/readme.mdx", false},
      {"myapp/docs/guide.html", true},
      {"myapp/docs/LICENSE", true},
      {"myapp/Docs/deep/guide.html", false},
      {"myapp/x/docs/y", true},
      {"myapp/secret1.txt", true},
      {"myapp/secret12.txt", false},
      {"myapp/index.html", false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(masks.Matches(c.Path), c.Excluded) << c.Path;
}

// Here *.* also matches a name with no dot and abc.* matches bare abc, so a trailing .* accepts no
// extension; ? needs exactly one character, so ac fails a?c.
TEST(ExcludeMasks, WildcardRules) {
  const struct {
    const char *Name, *Mask;
    bool Matches;
  } cases[] = {
      {"abc", "*.*", true},
      {"a.b.c", "*.*", true},
      {"abc", "abc.*", true},
      {"abc.js", "abc.*", true},
      {"abcd", "abc.*", false},
      {"abc", "a*c", true},
      {"ac", "a*c", true},
      {"abcb", "a*c", false},
      {"abc", "a?c", true},
      {"ac", "a?c", false},
      {"ABC", "abc", true},
      {"Ünï", "üNÏ", true},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*a*c", false},
      {"", "*", true},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TExcludeMasks::MatchesName(QString::fromUtf8(c.Name), QString::fromUtf8(c.Mask)), c.Matches)
        << c.Name << " ~ " << c.Mask;
}

TEST(ExcludeMasks, EmptyListExcludesNothing) {
  // Only blanks and separators give no masks at all, so even paths ending in a space or a
  // semicolon are not excluded.
  const TExcludeMasks masks(" ; ;");
  for (const char *path : {"myapp/index.html", "myapp/ ", "myapp/;"})
    EXPECT_FALSE(masks.Matches(path)) << path;
}
