/*
 * Checks TAppID::Refusal, which gives no refusal for an ID it takes and otherwise the message of
 * the rule the ID breaks.
 */
#include "shared/project/AppID.h"

#include <gtest/gtest.h>

using namespace vantorel;

namespace {

TEST(AppID, OnlyIDsThatNameAFolderOfTheirOwnAreTaken) {
  const QString dots = QStringLiteral("The App ID cannot hold \".\" or \"..\" between its separators.");
  const QString control = QStringLiteral("The App ID cannot hold a line break or another control character.");
  const QString absolute = QStringLiteral("The App ID cannot begin with \"/\" or \"\\\".");
  const QString tooLong = QStringLiteral("The App ID cannot be longer than 255 bytes in UTF-8.");
  // Dots are refused only as a whole part between "/" or "\", so "..app" passes. Length counts
  // UTF-8 bytes: 255 "x" pass, but 128 "é" make 256 bytes and are refused. NUL, line feed and DEL
  // count as control characters.
  const struct {
    QString ID;
    std::optional<QString> Refusal;
  } cases[] = {
      {"com.example.app", std::nullopt},
      {"My App", std::nullopt},
      {"vendor/app", std::nullopt},
      {"..app", std::nullopt},
      {"app..", std::nullopt},
      {"{11111111-2222-3333-4444-555555555555}", std::nullopt},
      {QString(255, u'x'), std::nullopt},
      {"", QStringLiteral("The App ID cannot be an empty string.")},
      {".", dots},
      {"..", dots},
      {"a/../b", dots},
      {"a\\..\\b", dots},
      {"./", dots},
      {"/abs", absolute},
      {"\\abs", absolute},
      {QString(256, u'x'), tooLong},
      {QString(128, QChar(0xE9)), tooLong}, // two bytes each in UTF-8
      {QString(5000, u'x'), tooLong},
      {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), control},
      {"a\nb", control},
      {"a\x7f", control},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TAppID::Refusal(c.ID), c.Refusal) << c.ID.left(40).toStdString();
}

} // namespace
