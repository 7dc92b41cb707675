#pragma once

#include <QList>
#include <QString>

namespace vantorel {

// One file-name mask, matched without regard to letter case: "*" any run of characters, "?" one character,
// "[a-z0]" one character of a set, "[!...]" one character outside it. "*.*" matches every name, also
// names without a dot; a "[" without its "]" is an ordinary character.
class TFileMask {
public:
  explicit TFileMask(const QString &mask);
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

  bool FMatchesAll = false;
  QList<TToken> FTokens;
};

} // namespace vantorel
