/*
 * Tests the window preview dialog. Preview opens it for the given app settings and returns the
 * window's place and client size when the user saves, or nothing on Cancel or for a full-screen
 * style. The helpers build settings at 70,40 sized 700 by 520, then answer the modal dialog
 * through a callback that may change it before Save or Cancel is pressed by object name. The last
 * test runs a separate probe program under a virtual X server with a window manager, to read the
 * status bar once a frame exists.
 */
#include "ide/dialogs/WindowTestForm.h"
#include "shared/project/AppSettings.h"
#include "support/TestSupport.h"
#include "support/XServer.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <gtest/gtest.h>

using namespace vantorel;
using namespace vantorel::ide;

namespace {

enum class TClose { Save, Cancel };

// Only border, position and style vary; the place and size stay fixed, so each expected rectangle
// can be built from them.
TAppSettings Window(int border, int position, int style = 0) {
  TAppSettings window;
  window.Left = 70;
  window.Top = 40;
  window.Width = 700;
  window.Height = 520;
  window.WindowBorder = border;
  window.WindowPosition = position;
  window.WindowStyle = style;
  return window;
}

// Opens the preview and closes it the way given, after an optional change by the user.
std::optional<QRect> Preview(const TAppSettings &window, TClose close,
                             const std::function<void(TWindowTestForm &)> &user = {}) {
  // The next dialog is treated as the preview form. The user callback acts on it first, then the
  // Save or Cancel button, found by object name, is clicked.
  vantorel::test::AnswerNextDialog([&](QDialog &dialog) {
    auto &form = static_cast<TWindowTestForm &>(dialog);
    if (user)
      user(form);
    form.findChild<QPushButton *>(close == TClose::Save ? "SaveButton" : "CancelButton")->click();
  });
  return TWindowTestForm::Preview("Demo", window);
}

// Saved untouched, the preview gives back what it was given, so saving the project again changes nothing.
TEST(WindowTestFormTest, SavedUntouchedItReturnsExactlyWhatItWasGiven) {
  struct TCase {
    const char *Case;
    int Border;
    int Position;
    bool InfoShown;
  };
  const TCase cases[] = {
      {"sizeable, desktop centre", 2, 0, true},
      {"sizeable tool window, system's position", 5, 1, true},
      {"single, desktop centre", 1, 0, false},
      {"dialog, system's position", 3, 1, false},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Case);
    const TAppSettings window = Window(c.Border, c.Position);
    // Starts at the opposite of the expected value, so a callback that never ran fails the check.
    bool infoShown = !c.InfoShown;
    const std::optional<QRect> saved =
        Preview(window, TClose::Save, [&](TWindowTestForm &form) { infoShown = form.InfoTextLabel()->isVisible(); });
    ASSERT_TRUE(saved.has_value());
    // Saving without a change must give back the exact rectangle, so saving the project again
    // changes nothing.
    EXPECT_EQ(*saved, QRect(window.Left, window.Top, window.Width, window.Height));
    EXPECT_EQ(infoShown, c.InfoShown) << "the instruction only where the user can resize";
  }
}

TEST(WindowTestFormTest, SavedAfterTheUserMovedAndResizedItReturnsTheNewPlaceAndClientSize) {
  const std::optional<QRect> saved = Preview(Window(2, 0), TClose::Save, [](TWindowTestForm &form) {
    form.move(130, 90);
    form.resize(640, 480);
  });
  ASSERT_TRUE(saved.has_value());
  // The returned size is the one set by resize, the client size, not the outer frame.
  EXPECT_EQ(*saved, QRect(130, 90, 640, 480));
}

TEST(WindowTestFormTest, CancelOrFullScreenGiveNothingToTakeOver) {
  EXPECT_FALSE(Preview(Window(2, 0), TClose::Cancel, [](TWindowTestForm &form) { form.resize(640, 480); }));
  // Style 1 is the full-screen case, for which even Save returns nothing.
  EXPECT_FALSE(Preview(Window(2, 0, 1), TClose::Save)) << "a full-screen app keeps its size settings";
}

TEST(WindowTestFormTest, TheStatusBarFollowsEveryResizeAndTheCaptionNamesTheApp) {
  TWindowTestForm form("Demo", Window(2, 0));
  form.show();
  form.resize(610, 430);
  // The status bar reports the frame size, which includes the decorations a window manager draws.
  const QSize outer = form.frameGeometry().size();
  EXPECT_EQ(form.StatusBar()->currentMessage(),
            QString("Current size: %1 x %2").arg(outer.width()).arg(outer.height()));
  EXPECT_EQ(form.windowTitle(), "Demo - Window preview");
}

// Under a window manager the status bar gives the outer size from the first showing on: the frame comes after the
// window shows, without any resize.
TEST(WindowTestFormTest, UnderAWindowManagerTheFirstSizeShownIsTheOuterSize) {
  const vantorel::test::TXServer server(QStringLiteral("800x600x24"),
                                        vantorel::test::TXServer::TWindowManager::Openbox);
  // Without Xvfb or a window manager the display is empty, and the test is skipped rather than
  // failed.
  if (server.Display().isEmpty())
    GTEST_SKIP() << "no Xvfb or window manager to run the preview under";
  QProcess probe;
  probe.setProcessEnvironment(server.Environment());
  probe.start(QStringLiteral(VANTOREL_WINDOW_PREVIEW_PROBE), {});
  ASSERT_TRUE(probe.waitForFinished(60000));
  ASSERT_EQ(probe.exitCode(), 0) << "the window was never framed; " << probe.readAllStandardError().toStdString();
  // The probe prints three fields separated by "|": the status text, then the outer and the inner
  // size, each written as WxH.
  const QStringList seen = QString::fromUtf8(probe.readAllStandardOutput()).trimmed().split('|');
  ASSERT_EQ(seen.size(), 3) << seen.join('|').toStdString();
  const QString outer = seen[1], inner = seen[2];
  ASSERT_NE(outer, inner) << "the window manager drew no frame";
  // The status text must show the outer size, with " x " in place of "x".
  EXPECT_EQ(seen[0].toStdString(), ("Current size: " + QString(outer).replace('x', " x ")).toStdString())
      << "inner size " << inner.toStdString();
}

} // namespace
