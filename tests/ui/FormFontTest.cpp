/*
 * Checks TFormFont on the fonts installed where the test runs: an installed family, in any letter
 * case, is kept, and an unknown one gives the desktop's general font; Of sets a pixel size and
 * OfPoints a point size.
 */
#include "ui/FormFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>
#include <gtest/gtest.h>

using namespace vantorel;

namespace {

TEST(FormFontTest, AnInstalledFamilyIsKeptAMissingOneGivesTheDesktopsFontAtTheSameSize) {
  const QStringList installed = QFontDatabase::families();
  ASSERT_FALSE(installed.isEmpty()) << "no fonts installed";
  const QString desktop = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  struct Case {
    QString Family;
    QString Expected;
  };
  // The cases use the first installed family, so they hold on any machine with at least one font.
  const Case cases[] = {
      {installed.first(), installed.first()},
      {installed.first().toUpper(), installed.first()}, // families are named without regard to case
      {QStringLiteral("No Such Family 7f3a"), desktop},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Family.toStdString());
    const QFont font = TFormFont::Of(c.Family, 11);
    // Families are compared as QFontInfo resolves them, since a requested family and the one
    // actually used can differ.
    EXPECT_EQ(QFontInfo(font).family(), QFontInfo(QFont(c.Expected)).family());
    EXPECT_EQ(font.pixelSize(), 11);
    const QFont points = TFormFont::OfPoints(c.Family, 9);
    EXPECT_EQ(QFontInfo(points).family(), QFontInfo(QFont(c.Expected)).family());
    EXPECT_EQ(points.pointSize(), 9);
  }
}

} // namespace
