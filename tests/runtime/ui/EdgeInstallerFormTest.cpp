/*
 * Tests turning stored colour values into QColors and the borderless 80 by 80 form that shows an
 * activity indicator over a form colour. Plain values are 00BBGGRR numbers, and values with the
 * high byte FF are system colour indexes looked up in a palette. Each form test builds a fresh
 * form, sets its colour, indicator colour and type, and checks geometry, palette or the grabbed
 * pixels.
 */
#include "ui/ActivityIndicator.h"
#include "ui/ColorUtils.h"
#include "runtime/ui/EdgeInstallerForm.h"
#include "ui/StylesUtils.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <gtest/gtest.h>
#include <cstdint>

using namespace vantorel;
using vantorel::runtime::TEdgeInstallerForm;

namespace {

// A palette whose roles all differ, so that a value taken from the wrong role shows.
QPalette DistinctPalette() {
  // Red carries the role and green the group, so each role and group pair gets its own colour and
  // a lookup from the wrong one fails the comparison.
  QPalette palette;
  for (int role = 0; role < QPalette::NColorRoles; ++role)
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
      palette.setColor(group, QPalette::ColorRole(role), QColor(10 + role, 20 * group, 200));
  return palette;
}

// rgb() is always opaque, so only red, green and blue decide a match.
int PixelsOfColor(const QImage &Image, const QColor &Color) {
  int count = 0;
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x)
      count += Image.pixelColor(x, y).rgb() == Color.rgb();
  return count;
}

} // namespace

TEST(ColorUtilsTest, ValuesBecomeColoursWithSystemColoursFromThePalette) {
  const QPalette palette = DistinctPalette();
  struct Case {
    std::int32_t Value;
    QColor Expected;
  };
  // 0x00123456 gives red 0x56, green 0x34, blue 0x12; an FF-prefixed index with no matching role
  // gives black.
  const Case cases[] = {
      {0x000000FF, QColor(255, 0, 0)}, // 00BBGGRR
      {0x0000FF00, QColor(0, 255, 0)},
      {0x00FF0000, QColor(0, 0, 255)},
      {0x00123456, QColor(0x56, 0x34, 0x12)},
      {0, QColor(0, 0, 0)},
      {-16777190, palette.color(QPalette::Link)},                                    // hot track, the default
      {std::int32_t(0xFF00000F), palette.color(QPalette::Button)},                   // button face
      {std::int32_t(0xFF000005), palette.color(QPalette::Base)},                     // window background
      {std::int32_t(0xFF000008), palette.color(QPalette::Text)},                     // window text
      {std::int32_t(0xFF00000D), palette.color(QPalette::Highlight)},                // highlight
      {std::int32_t(0xFF000011), palette.color(QPalette::Disabled, QPalette::Text)}, // grey text
      {std::int32_t(0xFF000018), palette.color(QPalette::ToolTipBase)},              // info background
      {std::int32_t(0xFF000019), QColor(Qt::black)},                                 // no such system colour
      {std::int32_t(0xFF0000FF), QColor(Qt::black)},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TColorUtils::ColorToQColor(c.Value, palette), c.Expected) << std::hex << c.Value;
}

TEST(EdgeInstallerFormTest, IsABorderlessSquareThatRefusesToClose) {
  TEdgeInstallerForm form;
  form.show();
  EXPECT_EQ(form.size(), QSize(80, 80));
  // The 64 by 64 indicator must lie whole inside the 80 by 80 form.
  EXPECT_EQ(form.ActivityIndicator()->geometry(), QRect(9, 8, 64, 64)) << "the indicator is moved or cut";
  EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
  // close() returning false and the form staying visible show the close request is refused.
  EXPECT_FALSE(form.close());
  EXPECT_TRUE(form.isVisible());
}

TEST(EdgeInstallerFormTest, DefaultColourIsTheHotTrackColourOfTheActiveStyle) {
  TStylesUtils::TrySetStyle("Cyan Night", false);
  TEdgeInstallerForm form;
  // Before SetFormColor the window colour is the application palette's Link colour, which the
  // active style sets.
  EXPECT_EQ(form.palette().color(QPalette::Window), QApplication::palette().color(QPalette::Link));
  // 0x000080FF in 00BBGGRR order is red 0xFF, green 0x80, blue 0, hence QColor(255, 128, 0).
  form.SetFormColor(0x000080FF);
  EXPECT_EQ(form.palette().color(QPalette::Window), QColor(255, 128, 0));
  // Switches back so later tests don't run under Cyan Night.
  TStylesUtils::TrySetStyle("Windows", false);
}

TEST(EdgeInstallerFormTest, IndicatorSettingsOutsideTheirRangeGiveTheDefaults) {
  struct Case {
    int Color, Type;
    TActivityIndicatorColor ExpectedColor;
    TActivityIndicatorType ExpectedType;
  };
  // Colour 0 is black and 1 white; types 0, 1 and 2 are momentum dots, rotating sector and sector
  // ring; 7, 3 and -1 give white and momentum dots.
  const Case cases[] = {
      {0, 1, TActivityIndicatorColor::aicBlack, TActivityIndicatorType::aitRotatingSector},
      {1, 2, TActivityIndicatorColor::aicWhite, TActivityIndicatorType::aitSectorRing},
      {0, 0, TActivityIndicatorColor::aicBlack, TActivityIndicatorType::aitMomentumDots},
      {7, 3, TActivityIndicatorColor::aicWhite, TActivityIndicatorType::aitMomentumDots},
      {-1, -1, TActivityIndicatorColor::aicWhite, TActivityIndicatorType::aitMomentumDots},
  };
  for (const Case &c : cases) {
    TEdgeInstallerForm form;
    // With sector ring set first, an out-of-range type that was merely ignored would leave sector
    // ring, so momentum dots proves a reset to the default.
    form.SetIndicatorType(2);
    form.SetIndicatorColor(c.Color);
    form.SetIndicatorType(c.Type);
    EXPECT_EQ(form.ActivityIndicator()->IndicatorColor(), c.ExpectedColor) << c.Color;
    EXPECT_EQ(form.ActivityIndicator()->IndicatorType(), c.ExpectedType) << c.Type;
  }
}

TEST(EdgeInstallerFormTest, EveryIndicatorKindDrawsInItsColourOnTheFormColour) {
  for (int type : {0, 1, 2})
    for (int color : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "type " << type << " colour " << color);
      TEdgeInstallerForm form;
      // Red 0, green 0x80, blue 0x80: the QColor(0, 128, 128) counted below.
      form.SetFormColor(0x00808000); // teal, neither black nor white
      form.SetIndicatorColor(color);
      form.SetIndicatorType(type);
      const QImage picture = form.grab().toImage();
      EXPECT_GT(PixelsOfColor(picture, color == 0 ? Qt::black : Qt::white), 20);
      // Over half of the 6400 pixels, more than 3200, must keep the form colour.
      EXPECT_GT(PixelsOfColor(picture, QColor(0, 128, 128)), 80 * 80 / 2);
    }
}
