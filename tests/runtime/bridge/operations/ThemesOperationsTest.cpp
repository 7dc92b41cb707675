/*
 * Tests listing and switching the application's visual themes through the bridge. TearDown
 * switches back to "Windows" after each test, so every test starts from that theme. That is also
 * what GetTheme reports first.
 */
#include "runtime/bridge/BridgeFakes.h"
#include "runtime/bridge/operations/BridgeThemesOperations.h"
#include "ui/StylesUtils.h"

#include <QJsonArray>

using namespace vantorel;
using namespace vantorel::test;

namespace {

class ThemesOperationsTest : public ::testing::Test {
protected:
  void TearDown() override { TStylesUtils::TrySetStyle("Windows", false); }
  TBridgeThemesOperations Operations;
};

TEST_F(ThemesOperationsTest, ListsTheFortyStylesInAlphabeticalOrder) {
  // The reply is compact JSON, which is why it holds no ", ". It lists 40 names, already sorted
  // without regard to letter case.
  const TBridgeReply reply = Operations.GetThemes({});
  ASSERT_TRUE(reply.Success);
  EXPECT_FALSE(reply.Result.contains(", "));
  QStringList names;
  for (const QJsonValue &name : QJsonDocument::fromJson(reply.Result.toUtf8()).array())
    names << name.toString();
  EXPECT_EQ(names.size(), 40);
  EXPECT_TRUE(names.contains("Windows"));
  QStringList sorted = names;
  sorted.sort(Qt::CaseInsensitive);
  EXPECT_EQ(names, sorted);
}

TEST_F(ThemesOperationsTest, OnlyTheExactNameCountsAsSet) {
  EXPECT_EQ(Operations.GetTheme({}), Success("\"Windows\""));
  // Success needs the exact name. "glow" still switches to Glow but answers false, and an unknown
  // or absent name leaves the theme as it was.
  EXPECT_EQ(Operations.SetTheme(Data(R"({"name": "Carbon"})")), True);
  EXPECT_EQ(Operations.GetTheme({}), Success("\"Carbon\""));
  EXPECT_EQ(Operations.SetTheme(Data(R"({"name": "No Such Style"})")), False);
  EXPECT_EQ(Operations.GetTheme({}), Success("\"Carbon\""));
  EXPECT_EQ(Operations.SetTheme(Data(R"({"name": "glow"})")), False); // switched, but not by its name
  EXPECT_EQ(Operations.GetTheme({}), Success("\"Glow\""));
  EXPECT_EQ(Operations.SetTheme({}), False);
}

} // namespace
