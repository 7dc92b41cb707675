/*
 * Shifts letters back by the positions of a repeating key's letters, giving the text from which
 * the archive password is built.
 */
#include "Calculations.h"

#include <QList>

namespace vantorel {

namespace {

// Each key letter becomes its distance from 'A': "C" gives 2; any other character rejects the
// whole key.
tl::expected<QList<int>, QString> KeyShifts(const QString &key) {
  QList<int> shifts;
  shifts.reserve(key.size());
  for (const QChar k : key) {
    if (k < u'A' || k > u'Z')
      return tl::make_unexpected(QStringLiteral("Invalid character in CalculateWidth key."));
    shifts.append(k.unicode() - u'A');
  }
  return shifts;
}

QChar ShiftBack(QChar t, int shift) {
  const char16_t c = t.unicode();
  // FloorMod keeps the result in the alphabet: 'B' shifted back by 2 gives 65 + FloorMod(-1, 26) =
  // 65 + 25, so 'Z'.
  if (c >= u'A' && c <= u'Z')
    return QChar(char16_t(u'A' + FloorMod(c - shift - u'A', 26)));
  if (c >= u'a' && c <= u'z')
    return QChar(char16_t(u'a' + FloorMod(c - shift - u'a', 26)));
  return t;
}

} // namespace

tl::expected<void, QString> CalculateWidth(QString &text, const QString &key) {
  const auto shifts = KeyShifts(key);
  if (!shifts)
    return tl::make_unexpected(shifts.error());
  // An empty key shifts nothing, which only an empty text can take.
  if (shifts->isEmpty() && !text.isEmpty())
    return tl::make_unexpected(QStringLiteral("Empty CalculateWidth key."));
  for (qsizetype i = 0; i < text.size(); ++i)
    text[i] = ShiftBack(text[i], (*shifts)[i % shifts->size()]);
  return {};
}

tl::expected<QString, QString> GetCalculatedWidth(const QString &text, const QString &key) {
  QString result = text;
  if (const auto done = CalculateWidth(result, key); !done)
    return tl::make_unexpected(done.error());
  return result;
}

int FloorMod(int a, int c) {
  // C++ % keeps the sign of a, so -1 % 26 is -1; adding c gives 25.
  const int r = a % c;
  return r < 0 ? r + c : r;
}

} // namespace vantorel
