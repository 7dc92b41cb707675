/*
 * Checks that an installed TProgramHint answers a widget's tool-tip event with its own hint
 * window. The window shows the widget's tool tip, wrapped to at most MaxTextWidth plus Padding on
 * each side, and a mouse click or the end of HintsDuration hides it again. The config is changed
 * after the hint is made, so the tests rely on the hint reading ShowHints each time an event
 * arrives.
 */
#include "ide/app/ProgramHint.h"
#include "shared/config/ProgramConfigParts.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace vantorel;
using namespace vantorel::ide;

namespace {

struct THintedButton {
  THintedButton(const QString &hint) {
    Button.setToolTip(hint);
    Button.show();
  }
  // What the toolkit sends when the mouse rests on the button.
  void RestMouse() {
    // sendEvent delivers the help event at once, so the hint's reaction can be checked as soon as
    // RestMouse returns.
    QHelpEvent event(QEvent::ToolTip, QPoint(5, 5), Button.mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(&Button, &event);
  }
  QPushButton Button;
};

TEST(ProgramHint, ShowsWrappedHintsOnlyWhileHintsAreOn) {
  TGUIConfig config;
  TProgramHint hint(config);
  hint.Install();
  // Forty repeats make the tool tip far wider than MaxTextWidth, so it has to wrap.
  THintedButton button(QString("a long hint ").repeated(40));

  config.ShowHints = false;
  button.RestMouse();
  EXPECT_FALSE(hint.isVisible());

  config.ShowHints = true;
  button.RestMouse();
  ASSERT_TRUE(hint.isVisible());
  EXPECT_EQ(hint.text(), button.Button.toolTip());
  EXPECT_LE(hint.width(), TProgramHint::MaxTextWidth + 2 * TProgramHint::Padding);
  EXPECT_GT(hint.height(), hint.fontMetrics().height() * 2) << "a long hint wraps";

  QTest::mouseClick(&button.Button, Qt::LeftButton);
  EXPECT_FALSE(hint.isVisible());
}

TEST(ProgramHint, HidesAfterTheConfiguredDuration) {
  TGUIConfig config;
  config.HintsDuration = 1;
  TProgramHint hint(config);
  hint.Install();
  THintedButton button("short");
  button.RestMouse();
  ASSERT_TRUE(hint.isVisible());
  // WaitUntil polls for up to 5000 ms; the hint must hide by itself within that time.
  EXPECT_TRUE(test::WaitUntil([&] { return !hint.isVisible(); }, 5000));
}

} // namespace
