#pragma once

#include <QList>
#include <QString>
#include <span>

namespace vantorel {

// Where the system's two kinds of file masks differ.
struct TFileMaskRules {
  // "[a-z0]" is one character of a set and "[!...]" one outside it; without sets "[" is an ordinary character.
  bool Sets = true;
  // Every mask ending in ".*" also matches names without a dot ("name.*" finds "name"), as the system's file
  // search does; otherwise only "*.*" does, matching every name.
  bool AnyDotStarMatchesNoDot = false;
};

// The rules of the system's own file search: no sets, and "name.*" finds "name".
inline constexpr TFileMaskRules FileSearchMaskRules{.Sets = false, .AnyDotStarMatchesNoDot = true};

// One file-name mask, matched without regard to letter case: "*" any run of characters, "?" one character, and
// by default "[a-z0]" one character of a set, "[!...]" one character outside it; a "[" without its "]" is an
// ordinary character. "*.*" matches every name, also names without a dot.
class TFileMask {
public:
  explicit TFileMask(const QString &mask, TFileMaskRules rules = {});
  bool Matches(const QString &name) const;

private:
  struct TRange {
    char32_t First;
    char32_t Last;
  };
  struct TToken {
    enum { Star, AnyChar, Set, Literal } Kind;
    QList<TRange> Ranges; // Set: the characters; Literal: one range of one character
    bool Negated = false;
  };
  static qsizetype ParseSet(const QList<uint> &mask, qsizetype open, TToken &token);
  static bool MatchesOne(const TToken &token, char32_t ch);
  static bool MatchesTokens(std::span<const TToken> tokens, const QList<uint> &name);
  bool EndsInDotStar() const;

  QList<TToken> FTokens;
  // How many tokens, the final ".*" left out, a name without a dot is matched against; -1 when no rule says so.
  qsizetype FNoDotLength = -1;
};

} // namespace vantorel
