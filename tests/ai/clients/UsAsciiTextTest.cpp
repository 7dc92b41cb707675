/*
 * Checks UsAsciiText against a table: ASCII, control characters and DEL are kept, accents and
 * combining marks are dropped, and the "ﬁ" ligature becomes "fi". Every other character, a lone
 * surrogate included, becomes a single "?" per code point, and an empty string stays empty.
 */
#include <gtest/gtest.h>

#include "ClientTestSupport.h"
#include "ai/clients/UsAsciiText.h"

using namespace vantorel::ai;

TEST(UsAsciiText, KeepsAsciiAndReplacesEveryOtherCharacterOnce) {
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("plain \"ASCII\"\r\n\t~\x7f"), QStringLiteral("plain \"ASCII\"\r\n\t~\x7f")},
      {QStringLiteral("Crème brûlée, Ångström, naïve"), QStringLiteral("Creme brulee, Angstrom, naive")},
      {QStringLiteral("e\u0301"), QStringLiteral("e")}, // a letter followed by a combining accent
      {QStringLiteral("ﬁle"), QStringLiteral("file")},
      {QStringLiteral("é€😀"), QStringLiteral("e??")}, // one "?" per character, not per UTF-16 unit
      {QStringLiteral("日本"), QStringLiteral("??")},
      {QString(QChar(0xD800)) + u'x', QStringLiteral("?x")}, // a lone surrogate
      {QString(), QString()},
  };
  for (const auto &[text, expected] : cases) {
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(UsAsciiText(text), expected);
  }
}
