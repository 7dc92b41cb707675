/*
 * Checks TStylesUtils, which switches the whole application among forty named styles. The tests
 * cover listing the names in stored or sorted order, switching by name in any letter case to a
 * proxy style over Fusion with the style's palette, going back to the desktop look with "Windows",
 * leaving everything as it was for an unknown name, and drawing previews into a label. All tests
 * share one QApplication, so the fixture switches back to "Windows" after each test to keep one
 * test's style out of the next. The dark styles are also drawn and measured pixel by pixel with
 * Contrast.
 */
#include "ui/StylesUtils.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QProxyStyle>
#include <QRadioButton>
#include <QCheckBox>
#include <QImage>
#include <QSet>
#include <QStyleOptionButton>
#include <QStyle>
#include <QTimer>
#include <gtest/gtest.h>

#include "support/PictureContrast.h"

using vantorel::TStylesUtils;

namespace {

// The stored names, in the order the programs list them.
const QStringList StyleNames = {"Windows",
                                "Amakrits",
                                "Amethyst Kamri",
                                "Aqua Graphite",
                                "Aqua Light Slate",
                                "Auric",
                                "Carbon",
                                "Charcoal Dark Slate",
                                "Cobalt XEMedia",
                                "Cyan Dusk",
                                "Cyan Night",
                                "Emerald Light Slate",
                                "Glossy",
                                "Glow",
                                "Golden Graphite",
                                "Iceberg Classico",
                                "Lavender Classico",
                                "Light",
                                "Luna",
                                "Metropolis UI Black",
                                "Metropolis UI Blue",
                                "Metropolis UI Dark",
                                "Metropolis UI Green",
                                "Obsidian",
                                "Onyx Blue",
                                "Ruby Graphite",
                                "Sapphire Kamri",
                                "Silver",
                                "Sky",
                                "Slate Classico",
                                "Smokey Quartz Kamri",
                                "Tablet Dark",
                                "Tablet Light",
                                "Turquoise Gray",
                                "Windows10",
                                "Windows10 Blue",
                                "Windows10 Dark",
                                "Windows10 Green",
                                "Windows10 Purple",
                                "Windows10 SlateGray"};

// Every test leaves the desktop's look on.
class StylesUtilsTest : public ::testing::Test {
protected:
  // false means no message on failure; only the UnknownNameWithShowErrorShowsAMessage test passes
  // true.
  void TearDown() override { TStylesUtils::TrySetStyle("Windows", false); }
};

} // namespace

TEST_F(StylesUtilsTest, ListsTheFortyNamesWithWindowsFirst) {
  // The unsorted list must equal StyleNames exactly, order included.
  EXPECT_EQ(TStylesUtils::GetAvailables(false), StyleNames);
}

TEST_F(StylesUtilsTest, SortedListPutsWindowsInItsAlphabeticalPlace) {
  const QStringList sorted = TStylesUtils::GetAvailables(true);
  // Forty names, as many as StyleNames holds.
  ASSERT_EQ(sorted.size(), 40);
  EXPECT_EQ(QSet<QString>(sorted.begin(), sorted.end()), QSet<QString>(StyleNames.begin(), StyleNames.end()));
  // Sorted without regard to case, "Windows" falls after "Turquoise Gray" and before "Windows10",
  // of which it is a prefix.
  const qsizetype windows = sorted.indexOf("Windows");
  EXPECT_EQ(sorted[windows - 1], "Turquoise Gray");
  EXPECT_EQ(sorted[windows + 1], "Windows10");
  // Each neighbouring pair must be strictly ascending without regard to case, which also rules out
  // duplicates.
  for (qsizetype i = 1; i < sorted.size(); ++i)
    EXPECT_LT(sorted[i - 1].compare(sorted[i], Qt::CaseInsensitive), 0) << sorted[i - 1].toStdString();
}

TEST_F(StylesUtilsTest, SwitchingByNameSetsFusionAndTheStylePalette) {
  struct Case {
    const char *Given;
    const char *Active;
  };
  // "windows10 dark" shows that a name matches in any case, while GetActiveTheme reports the
  // stored spelling.
  for (const Case &c : {Case{"Luna", "Luna"}, Case{"windows10 dark", "Windows10 Dark"}, Case{"Carbon", "Carbon"}}) {
    SCOPED_TRACE(c.Given);
    TStylesUtils::TrySetStyle(c.Given, false);
    EXPECT_EQ(TStylesUtils::GetActiveTheme(), c.Active);
    // The application style must be a QProxyStyle over Fusion; a failed cast gives null and stops
    // this case.
    const auto *proxy = qobject_cast<QProxyStyle *>(QApplication::style());
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->baseStyle()->name().toLower(), "fusion");
    // GetStylePalette gives a style's palette without switching to it, so it can serve as the
    // expected value.
    const QPalette expected = TStylesUtils::GetStylePalette(c.Active);
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Highlight})
      EXPECT_EQ(QApplication::palette().color(role), expected.color(role)) << role;
  }
}

// In the dark styles the ring of a radio button and the frame of a check box stand out from the window at least
// 3:1, checked or not, as the application draws them.
TEST_F(StylesUtilsTest, DarkStylesDrawIndicatorsThatStandOut) {
  for (const char *name : {"Windows10 SlateGray", "Windows10 Dark", "Metropolis UI Black"}) {
    TStylesUtils::TrySetStyle(name, false);
    for (const bool checked : {false, true}) {
      QRadioButton radio;
      QCheckBox check;
      for (QAbstractButton *button : {static_cast<QAbstractButton *>(&radio), static_cast<QAbstractButton *>(&check)}) {
        SCOPED_TRACE(std::string(name) + ", " + button->metaObject()->className() + (checked ? ", checked" : ""));
        button->setChecked(checked);
        // Sized to its hint, so the indicator lies inside the grabbed picture.
        button->resize(button->sizeHint());
        QStyleOptionButton option;
        option.initFrom(button);
        // The indicator's rectangle in the button's own coordinates, the same coordinates as the
        // grabbed picture.
        const QRect indicator = button->style()->subElementRect(
            qobject_cast<QRadioButton *>(button) ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator,
            &option, button);
        const QImage picture = button->grab().toImage();
        // The outermost pixels of the indicator against the window around it.
        const QColor window = QApplication::palette().color(QPalette::Window);
        // Starts at a ratio of 1:1, no difference at all, and keeps the highest ratio found along
        // the indicator's middle row.
        double strongest = 1;
        for (int x = indicator.left(); x <= indicator.right(); ++x)
          strongest = std::max(strongest, vantorel::test::Contrast(picture.pixel(x, indicator.center().y()), window));
        EXPECT_GE(strongest, 3.0);
        // Walks right from the indicator's left edge to the first pixel reaching 3:1, stopping at
        // the centre; a 16-pixel-wide indicator must reach it within 4 pixels.
        int edge = indicator.left();
        while (edge < indicator.center().x() &&
               vantorel::test::Contrast(picture.pixel(edge, indicator.center().y()), window) < 3.0)
          ++edge;
        EXPECT_LE(edge - indicator.left(), indicator.width() / 4) << "no ring at the indicator's edge";
      }
    }
  }
}

TEST_F(StylesUtilsTest, WindowsBringsBackTheDesktopLook) {
  // Records the look in force before the switch, so the return to "Windows" can be compared with
  // it.
  const QString style = QApplication::style()->name();
  const QColor window = QApplication::palette().color(QPalette::Window);
  TStylesUtils::TrySetStyle("Metropolis UI Black", false);
  // The dark palette must really differ, or the restore check below would prove nothing.
  ASSERT_NE(QApplication::palette().color(QPalette::Window), window);
  TStylesUtils::TrySetStyle("Windows", false);
  EXPECT_EQ(TStylesUtils::GetActiveTheme(), "Windows");
  EXPECT_EQ(QApplication::style()->name(), style);
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), window);
}

TEST_F(StylesUtilsTest, UnknownNameChangesNothing) {
  // Starts from a style other than "Windows", so a fall back to the desktop look would be noticed.
  TStylesUtils::TrySetStyle("Sky", false);
  const QColor window = QApplication::palette().color(QPalette::Window);
  TStylesUtils::TrySetStyle("No Such Style", false);
  EXPECT_EQ(TStylesUtils::GetActiveTheme(), "Sky");
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), window);
}

TEST_F(StylesUtilsTest, UnknownNameWithShowErrorShowsAMessage) {
  QString shown;
  // If TrySetStyle shows a modal box, this zero-delay timer runs inside that box's event loop,
  // reads its text and closes it so that the call returns.
  QTimer::singleShot(0, [&shown] {
    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
      shown = box->text();
      box->close();
    }
  });
  TStylesUtils::TrySetStyle("No Such Style", true);
  EXPECT_TRUE(shown.contains("No Such Style")) << shown.toStdString();
  // The failed switch leaves the "Windows" look that was in force before it.
  EXPECT_EQ(TStylesUtils::GetActiveTheme(), "Windows");
}

TEST_F(StylesUtilsTest, EveryPaletteIsReadableAndItsOwn) {
  QSet<QRgb> windows;
  // mid(1) skips "Windows", leaving the 39 other styles.
  for (const QString &name : StyleNames.mid(1)) {
    SCOPED_TRACE(name.toStdString());
    const QPalette palette = TStylesUtils::GetStylePalette(name);
    // XOR of the Window and Highlight colours makes one key per style; 39 distinct keys mean no
    // two styles share both colours.
    windows.insert(palette.color(QPalette::Window).rgb() ^ palette.color(QPalette::Highlight).rgb());
    // Text lightness must differ from its background by more than 120 on the 0 to 255 scale;
    // highlighted text needs only 60.
    EXPECT_GT(std::abs(palette.color(QPalette::Window).lightness() - palette.color(QPalette::WindowText).lightness()),
              120);
    EXPECT_GT(std::abs(palette.color(QPalette::Base).lightness() - palette.color(QPalette::Text).lightness()), 120);
    EXPECT_GT(
        std::abs(palette.color(QPalette::Highlight).lightness() - palette.color(QPalette::HighlightedText).lightness()),
        60);
  }
  EXPECT_EQ(windows.size(), 39);
}

TEST_F(StylesUtilsTest, PreviewOfWindowsIsRefused) {
  QLabel image;
  image.resize(200, 150);
  // Refused with exactly this message.
  const auto result = TStylesUtils::DrawThemePreview("Windows", &image);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "Not available \"Windows\" preview.");
  const auto lower = TStylesUtils::DrawThemePreview("windows", &image);
  ASSERT_FALSE(lower);
  // The lower-case name fails too, but with another message, so the "Windows" refusal depends on
  // the exact spelling.
  EXPECT_NE(lower.error(), result.error());
}

TEST_F(StylesUtilsTest, PreviewDrawsASampleWindowOfTheStyle) {
  QLabel image;
  image.resize(200, 150);
  ASSERT_TRUE(TStylesUtils::DrawThemePreview("Ruby Graphite", &image));
  // The preview is set as the label's pixmap, at the label's size.
  const QImage picture = image.pixmap().toImage();
  ASSERT_EQ(picture.size(), QSize(200, 150));
  const QPalette palette = TStylesUtils::GetStylePalette("Ruby Graphite");
  // A pixel near the top middle is read as the caption bar, one near the bottom right as the
  // window's face.
  EXPECT_EQ(picture.pixelColor(100, 3), palette.color(QPalette::Highlight)); // the caption bar
  EXPECT_EQ(picture.pixelColor(190, 140), palette.color(QPalette::Window));  // the window's face
  EXPECT_EQ(TStylesUtils::GetActiveTheme(), "Windows");                      // drawing a preview switches nothing
}
