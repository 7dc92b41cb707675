#include "shared/archive/ArchivePassword.h"
#include "shared/archive/Calculations.h"

#include <gtest/gtest.h>

using namespace vantorel;

TEST(Calculations, FloorModStaysInRange) {
  const struct {
    int A, C, Expected;
  } cases[] = {{0, 26, 0}, {25, 26, 25}, {26, 26, 0}, {-1, 26, 25}, {-25, 26, 1}, {-26, 26, 0}, {-27, 26, 25}};
  for (const auto &c : cases)
    EXPECT_EQ(FloorMod(c.A, c.C), c.Expected) << c.A << " mod " << c.C;
}

TEST(Calculations, ShiftsLettersBackByTheirKeyLetter) {
  const struct {
    const char16_t *Text, *Key, *Expected;
  } cases[] = {
      {u"", u"ABC", u""},
      {u"", u"", u""},                  // an empty text takes the empty key too
      {u"123 -!?", u"XYZ", u"123 -!?"}, // no letters: unchanged
      {u"Hello", u"A", u"Hello"},       // shift 0
      {u"abc XYZ", u"C", u"yza VWX"},   // one letter: same shift, wrapping within the case
      {u"Zz", u"Z", u"Aa"},
      {u"bbb", u"AB", u"bab"},                    // the key repeats
      {u"b1bb", u"BC", u"a1az"},                  // a non-letter uses up a key position
      {u"\u00e9t\u00e9", u"B", u"\u00e9s\u00e9"}, // non-ASCII passes through
  };
  for (const auto &c : cases) {
    const auto result = GetCalculatedWidth(QString::fromUtf16(c.Text), QString::fromUtf16(c.Key));
    ASSERT_TRUE(result.has_value()) << result.error().toStdString();
    EXPECT_EQ(*result, QString::fromUtf16(c.Expected)) << "text " << QString::fromUtf16(c.Text).toStdString();
  }
}

TEST(Calculations, BadKeysAreRefusedAndLeaveTheTextAlone) {
  const struct {
    const char16_t *Key, *Error;
  } cases[] = {{u"ABc", u"Invalid character in CalculateWidth key."},
               {u"AB1", u"Invalid character in CalculateWidth key."},
               {u"", u"Empty CalculateWidth key."}};
  for (const auto &c : cases) {
    QString text = QStringLiteral("Some Text");
    const auto result = CalculateWidth(text, QString::fromUtf16(c.Key));
    ASSERT_FALSE(result.has_value()) << QString::fromUtf16(c.Key).toStdString();
    EXPECT_EQ(result.error(), QString::fromUtf16(c.Error));
    EXPECT_EQ(text, QStringLiteral("Some Text"));
  }
}

// Archives already written open only under this value: a change of the stored pieces must be deliberate.
TEST(Calculations, ArchivePasswordIsStable) {
  EXPECT_EQ(TArchivePassword::Get(), QStringLiteral("En7#iDf!Rs9$eEl2@Ax5&Vz8*R"));
}
