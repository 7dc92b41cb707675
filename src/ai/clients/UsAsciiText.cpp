#include "ai/clients/UsAsciiText.h"

#include <QList>
#include <optional>

namespace vantorel::ai {

namespace {

bool IsMark(char32_t codePoint) {
  const QChar::Category category = QChar::category(codePoint);
  return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
         category == QChar::Mark_Enclosing;
}

// The ASCII letters a character decomposes into once its marks are dropped (none for a mark on its own); nothing
// when it has no such letters.
std::optional<QString> BareLetters(char32_t codePoint) {
  if (IsMark(codePoint))
    return QString();
  const QString decomposed = QString::fromUcs4(&codePoint, 1).normalized(QString::NormalizationForm_KD);
  QString letters;
  for (const char32_t part : decomposed.toUcs4()) {
    if (part < 0x80)
      letters += QChar(part);
    else if (!IsMark(part))
      return std::nullopt;
  }
  if (letters.isEmpty())
    return std::nullopt;
  return letters;
}

} // namespace

QString UsAsciiText(const QString &text) {
  QString ascii;
  ascii.reserve(text.size());
  // A lone surrogate comes out of the conversion as U+FFFD, which becomes "?" like any other.
  for (const char32_t codePoint : text.toUcs4()) {
    if (codePoint < 0x80) {
      ascii += QChar(codePoint);
      continue;
    }
    ascii += BareLetters(codePoint).value_or(QStringLiteral("?"));
  }
  return ascii;
}

} // namespace vantorel::ai
