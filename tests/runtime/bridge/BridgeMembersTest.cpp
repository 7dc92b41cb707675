/*
 * Checks that TBridgeMembers::Read gives strings, numbers and booleans as text, keeps an empty
 * string, and falls back to the default for null, absent or object members. ReadBoolean gives a
 * true member's value, the default for null, and false for a string when the default is false.
 */
#include "runtime/bridge/BridgeMembers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using vantorel::TBridgeMembers;

TEST(BridgeMembers, MembersAreReadAsText) {
  const QJsonObject data =
      QJsonDocument::fromJson(R"({"s": "text", "i": 12, "f": 1.5, "t": true, "n": null, "e": "", "o": {}})").object();
  struct Case {
    const char *Name;
    const char *Expected;
  };
  for (const Case c : {Case{"s", "text"},
                       {"i", "12"},
                       {"f", "1.5"},
                       {"t", "true"},
                       {"n", "dflt"},
                       {"e", ""},
                       {"absent", "dflt"},
                       {"o", "dflt"}})
    EXPECT_EQ(TBridgeMembers::Read(data, c.Name, "dflt"), c.Expected) << c.Name;
  EXPECT_TRUE(TBridgeMembers::ReadBoolean(data, "t", false));
  EXPECT_TRUE(TBridgeMembers::ReadBoolean(data, "n", true));
  EXPECT_FALSE(TBridgeMembers::ReadBoolean(data, "s", false));
}
