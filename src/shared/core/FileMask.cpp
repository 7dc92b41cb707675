/*
 * Compiles a file-name mask once into tokens, then matches names against them code point by code
 * point, with both sides case-folded. The constructor turns each "*", "?", set and literal into a
 * token. Matches runs the one-back-tracking-point matcher over them. When a mask ends in ".*" and
 * the rules allow it, the constructor also records a shorter token prefix, and a name without a
 * dot gets a second try against that prefix.
 */
#include "shared/core/FileMask.h"

#include <QChar>

namespace vantorel {

namespace {

char32_t Fold(char32_t ch) { return QChar::toCaseFolded(ch); }

} // namespace

TFileMask::TFileMask(const QString &mask, TFileMaskRules rules) {
  const QList<uint> chars = mask.toUcs4();
  for (qsizetype i = 0; i < chars.size(); ++i) {
    TToken token{TToken::Literal, {}, false};
    if (chars[i] == U'*') {
      token.Kind = TToken::Star;
    } else if (chars[i] == U'?') {
      token.Kind = TToken::AnyChar;
    } else if (chars[i] == U'[' && rules.Sets) {
      // An unclosed set leaves i at the "[", which becomes a literal; the characters after it are
      // then read as ordinary tokens, so "[ab" gives "[", "a", "b".
      const qsizetype close = ParseSet(chars, i, token);
      if (close > i)
        i = close;
      else
        token = TToken{TToken::Literal, {{Fold(U'['), Fold(U'[')}}, false};
    } else {
      token.Ranges = {{Fold(chars[i]), Fold(chars[i])}};
    }
    FTokens.append(token);
  }
  // Example: "name.*" gives six tokens, so FNoDotLength is 4 and "name" is tried against "name";
  // "*.*" gives 1, the lone "*", which takes any dotless name.
  if (EndsInDotStar() && (rules.AnyDotStarMatchesNoDot || mask == QLatin1String("*.*")))
    FNoDotLength = FTokens.size() - 2;
}

// Reads the set that starts at open; the index of its "]", or open when it is not closed.
qsizetype TFileMask::ParseSet(const QList<uint> &mask, qsizetype open, TToken &token) {
  token = TToken{TToken::Set, {}, false};
  qsizetype i = open + 1;
  // A "]" right after "[" or "[!" closes the set at once: "[]" matches nothing, "[!]" any
  // character.
  if (i < mask.size() && mask[i] == U'!') {
    token.Negated = true;
    ++i;
  }
  for (; i < mask.size(); ++i) {
    if (mask[i] == U']')
      return i;
    // A "-" just before the "]" is a member, not a range: "[a-]" holds "a" and "-".
    if (i + 2 < mask.size() && mask[i + 1] == U'-' && mask[i + 2] != U']') {
      token.Ranges.append({Fold(mask[i]), Fold(mask[i + 2])});
      i += 2;
    } else {
      token.Ranges.append({Fold(mask[i]), Fold(mask[i])});
    }
  }
  return open;
}

bool TFileMask::EndsInDotStar() const {
  const qsizetype n = FTokens.size();
  return n >= 2 && FTokens[n - 1].Kind == TToken::Star && FTokens[n - 2].Kind == TToken::Literal &&
         FTokens[n - 2].Ranges.first().First == U'.';
}

bool TFileMask::MatchesOne(const TToken &token, char32_t ch) {
  if (token.Kind == TToken::AnyChar)
    return true;
  const char32_t folded = Fold(ch);
  bool inside = false;
  for (const TRange &range : token.Ranges)
    inside = inside || (folded >= range.First && folded <= range.Last);
  return inside != token.Negated;
}

// Every token but "*" takes exactly one character, so one back-tracking point (the last "*") suffices:
// linear in practice, whatever the mask.
bool TFileMask::MatchesTokens(std::span<const TToken> tokens, const QList<uint> &name) {
  const qsizetype count = qsizetype(tokens.size());
  qsizetype n = 0, t = 0, starToken = -1, starName = 0;
  while (n < name.size()) {
    if (t < count && tokens[t].Kind == TToken::Star) {
      starToken = t++;
      starName = n;
    } else if (t < count && MatchesOne(tokens[t], name[n])) {
      ++t;
      ++n;
    } else if (starToken >= 0) {
      t = starToken + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  // Trailing stars match the empty rest, so "abc*" takes "abc"; an empty mask matches only the
  // empty name.
  while (t < count && tokens[t].Kind == TToken::Star)
    ++t;
  return t == count;
}

bool TFileMask::Matches(const QString &name) const {
  const QList<uint> chars = name.toUcs4();
  if (MatchesTokens({FTokens.constData(), size_t(FTokens.size())}, chars))
    return true;
  return FNoDotLength >= 0 && !name.contains(QLatin1Char('.')) &&
         MatchesTokens({FTokens.constData(), size_t(FNoDotLength)}, chars);
}

} // namespace vantorel
