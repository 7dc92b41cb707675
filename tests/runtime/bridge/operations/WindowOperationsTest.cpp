/*
 * Tests the window operations against a fake window, host and tray icon. Covers integer and zoom
 * parsing, size defaults, and how the style, state and border names are matched. Covers hiding to
 * the tray and the round trip of the title. Further tests run the TBridgeMainWindow adapter on
 * real QWidgets, check size limits and border styles, and run an external probe on X11 servers
 * with and without a window manager.
 */
#include "runtime/bridge/BridgeFakes.h"
#include "runtime/bridge/desktop/BridgeMainWindow.h"
#include "runtime/bridge/operations/BridgeWindowOperations.h"
#include "support/XServer.h"
#include "ui/FormBorder.h"

#include <QLocale>
#include <QProcess>
#include <QScreen>
#include <QWidget>

using namespace vantorel;
using namespace vantorel::test;

namespace {

class WindowOperationsTest : public ::testing::Test {
protected:
  TFakeBridgeWindow Window;
  TFakeBridgeHost Host;
  TFakeTrayIcon Tray;
  TBridgeWindowOperations Operations{Window, Host, Tray};
};

TEST(WindowOperationsRules, IntegersAreReadLikeTheRuntimeLibrary) {
  struct Case {
    const char *Text;
    int Expected;
  };
  // ParseInteger skips leading spaces and takes an optional sign. "$" or "0x" marks hex, so "-$10"
  // gives -16. It stops at the first other character, so "1.5" gives 1 and " 12 34" gives 12. It
  // gives 0 when no digit follows, as with "0x", and clamps to the int range.
  for (const Case c : {Case{"120", 120},
                       {"120px", 120},
                       {"  -35", -35},
                       {"+7", 7},
                       {"$1F", 31},
                       {"0x1f", 31},
                       {"-$10", -16},
                       {"", 0},
                       {"abc", 0},
                       {"1.5", 1},
                       {"0x", 0},
                       {" 12 34", 12},
                       {"99999999999", 2147483647},
                       {"-99999999999", -2147483647 - 1}})
    EXPECT_EQ(TBridgeWindowOperations::ParseInteger(c.Text), c.Expected) << '"' << c.Text << '"';
}

TEST_F(WindowOperationsTest, SizeMembersDefaultToTheCurrentBounds) {
  // The fake window starts at left 50, top 40, height 600, so only the width changes here. In the
  // next call "9x" parses to 9 and "abc" to 0, while the width keeps 1024.
  EXPECT_EQ(Operations.SetSize(Data(R"({"width": "1024"})")), True);
  EXPECT_EQ(Window.WindowBounds, (TBridgeWindowBounds{50, 40, 1024, 600}));
  EXPECT_EQ(Operations.SetSize(Data(R"({"top": 5, "left": "9x", "height": "abc"})")), True);
  EXPECT_EQ(Window.WindowBounds, (TBridgeWindowBounds{9, 5, 1024, 0}));
  EXPECT_EQ(Operations.GetSize({}), Success(R"({"top": 5, "left": 9, "width": 1024, "height": 0})"));
}

TEST_F(WindowOperationsTest, ZoomAcceptsOnlyPositiveNumbersWithADecimalPoint) {
  struct Case {
    const char *Data;
    bool Accepted;
    double Zoom;
  };
  // Each case first sets the zoom to 3.0. An accepted factor replaces it; any rejected one resets
  // it to 1.0. A comma is rejected whatever the locale, as are zero, negatives, "nan", "inf",
  // booleans and an absent factor.
  const Case cases[] = {
      {R"({"factor": "1.5"})", true, 1.5},    {R"({"factor": 1.25})", true, 1.25},
      {R"({"factor": " 2 "})", true, 2.0},    {R"({"factor": "1,5"})", false, 1.0},
      {R"({"factor": "1,500"})", false, 1.0}, {R"({"factor": "0"})", false, 1.0},
      {R"({"factor": -1})", false, 1.0},      {R"({"factor": "abc"})", false, 1.0},
      {R"({"factor": "nan"})", false, 1.0},   {R"({"factor": "inf"})", false, 1.0},
      {R"({"factor": true})", false, 1.0},    {R"({})", false, 1.0},
  };
  for (const Case &c : cases) {
    Host.Form->Zoom = 3.0;
    EXPECT_EQ(Operations.SetZoom(Data(c.Data)), TBridgeReply::Boolean(c.Accepted)) << c.Data;
    EXPECT_DOUBLE_EQ(Host.Form->Zoom, c.Zoom) << c.Data;
  }
}

TEST_F(WindowOperationsTest, ZoomIsReportedInTheUsersNumberFormat) {
  Host.Form->Zoom = 1.25;
  // The locale's decimal sign is used and trailing zeros are dropped. 1/3 shows 15 significant
  // digits. GetZoom formats with the system locale, so its expectation is computed the same way.
  EXPECT_EQ(TBridgeWindowOperations::FormatZoomFactor(1.25, QLocale::c()), "1.25");
  EXPECT_EQ(TBridgeWindowOperations::FormatZoomFactor(1.25, QLocale(QLocale::German)), "1,25");
  EXPECT_EQ(TBridgeWindowOperations::FormatZoomFactor(1.0, QLocale::c()), "1");
  EXPECT_EQ(TBridgeWindowOperations::FormatZoomFactor(1.0 / 3, QLocale::c()), "0.333333333333333");
  EXPECT_EQ(Operations.GetZoom({}),
            TBridgeReply::String(TBridgeWindowOperations::FormatZoomFactor(1.25, QLocale::system())));
}

TEST_F(WindowOperationsTest, StyleStateAndBorderNamesAreExactAndCaseSensitive) {
  // Only the exact lowercase "ontop" keeps the window on top; "OnTop" falls back to normal. For
  // state and border, a wrongly cased or unknown name answers true but changes nothing. An absent
  // name means "normal" for state and "sizeable" for border.
  EXPECT_EQ(Operations.SetStyle(Data(R"({"style": "ontop"})")), True);
  EXPECT_EQ(Operations.GetStyle({}), Success("\"ontop\""));
  EXPECT_EQ(Operations.SetStyle(Data(R"({"style": "OnTop"})")), True);
  EXPECT_EQ(Operations.GetStyle({}), Success("\"normal\""));

  for (const char *state : {"minimized", "maximized", "normal"}) {
    EXPECT_EQ(Operations.SetState(QJsonObject{{"state", state}}), True);
    EXPECT_EQ(Operations.GetState({}), TBridgeReply::String(state));
  }
  Operations.SetState(Data(R"({"state": "maximized"})"));
  EXPECT_EQ(Operations.SetState(Data(R"({"state": "Minimized"})")), True);
  EXPECT_EQ(Window.WindowState, TBridgeWindowState::Maximized);
  EXPECT_EQ(Operations.SetState({}), True); // "normal" by default
  EXPECT_EQ(Window.WindowState, TBridgeWindowState::Normal);

  for (const char *border : {"none", "single", "dialog", "toolwindow", "sizetoolwindow", "sizeable"}) {
    EXPECT_EQ(Operations.SetBorder(QJsonObject{{"border", border}}), True);
    EXPECT_EQ(Operations.GetBorder({}), TBridgeReply::String(border));
  }
  Operations.SetBorder(Data(R"({"border": "none"})"));
  for (const char *bad : {R"({"border": "Single"})", R"({"border": ""})", R"({"border": 1})"}) {
    EXPECT_EQ(Operations.SetBorder(Data(bad)), True);
    EXPECT_EQ(Window.BorderStyle, TFormBorderStyle::bsNone) << bad;
  }
  EXPECT_EQ(Operations.SetBorder({}), True);
  EXPECT_EQ(Window.BorderStyle, TFormBorderStyle::bsSizeable);
}

TEST_F(WindowOperationsTest, WithTheTrayIconShownAMinimizedWindowLivesInTheTray) {
  // While the tray icon is visible, minimizing hides the window, yet the state still reads
  // "minimized". Restoring shows the window and brings it to the front exactly once. Without the
  // icon, minimizing keeps the window shown.
  Tray.IsVisible = true;
  Operations.SetState(Data(R"({"state": "minimized"})"));
  EXPECT_FALSE(Window.Shown);
  EXPECT_EQ(Operations.GetState({}), Success("\"minimized\""));
  Operations.SetState(Data(R"({"state": "normal"})"));
  EXPECT_TRUE(Window.Shown);
  EXPECT_EQ(Window.FrontCount, 1);
  Tray.IsVisible = false;
  Operations.SetState(Data(R"({"state": "minimized"})"));
  EXPECT_TRUE(Window.Shown);
}

// The icon hidden while the window is in the tray: the window still comes back, for either state that shows it.
TEST_F(WindowOperationsTest, AWindowInTheTrayComesBackAfterTheIconHasGone) {
  for (const char *state : {"normal", "maximized"}) {
    SCOPED_TRACE(state);
    Tray.IsVisible = true;
    Operations.SetState(Data(R"({"state": "minimized"})"));
    ASSERT_FALSE(Window.Shown);
    Tray.IsVisible = false;
    EXPECT_EQ(Operations.SetState(QJsonObject{{"state", state}}), True);
    EXPECT_TRUE(Window.Shown);
    EXPECT_NE(Operations.GetState({}), Success("\"minimized\""));
  }
}

TEST_F(WindowOperationsTest, TitleComesBackWhole) {
  // Quotes, a backslash, a newline and "</script>" must survive the trip. The reply is a JSON
  // string literal, so it is wrapped in brackets to parse. Without a title the caption becomes
  // empty.
  const QString title = QStringLiteral("A \"quoted\" \\ title\n</script>");
  EXPECT_EQ(Operations.SetTitle(QJsonObject{{"title", title}}), True);
  const TBridgeReply reply = Operations.GetTitle({});
  EXPECT_EQ(QJsonDocument::fromJson(("[" + reply.Result + "]").toUtf8()).array().first().toString(), title);
  Operations.SetTitle({});
  EXPECT_EQ(Window.Caption, "");
}

// The window adapter on a real widget, without a display.
TEST(BridgeMainWindow, BorderStylesRoundTripAndFixedStylesKeepTheSizeLimits) {
  QWidget form;
  form.setMinimumSize(200, 100);
  form.resize(640, 480);
  form.show();
  const QPointer<QWidget> pointer(&form);
  TBridgeMainWindow window(pointer);
  // Border numbers 0 to 5 round-trip and never hide the widget. A single border pins the minimum
  // to the maximum. Sizeable restores the original 200x100 minimum with no maximum. An
  // out-of-range number such as 9 maps to sizeable.
  for (int number = 0; number <= 5; ++number) {
    const TFormBorderStyle style = TFormBorder::FromNumber(number);
    window.SetBorder(style);
    EXPECT_EQ(window.Border(), style) << number;
    EXPECT_TRUE(form.isVisible()) << number;
  }
  window.SetBorder(TFormBorderStyle::bsSingle);
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
  window.SetBorder(TFormBorderStyle::bsSizeable);
  EXPECT_EQ(form.minimumSize(), QSize(200, 100));
  EXPECT_EQ(form.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  EXPECT_EQ(TFormBorder::FromNumber(9), TFormBorderStyle::bsSizeable);

  // Staying on top leaves the border alone. The requested height of 50 is raised to the 100
  // minimum. Extreme positions are clamped to within 2^20 of the origin, and a huge size is held
  // to the virtual screen.
  window.SetStaysOnTop(true);
  EXPECT_TRUE(window.StaysOnTop());
  EXPECT_EQ(window.Border(), TFormBorderStyle::bsSizeable);
  window.SetBounds({10, 20, 300, 50});
  EXPECT_EQ(window.Bounds().Width, 300);
  EXPECT_EQ(window.Bounds().Height, 100); // the minimum height still holds
  window.SetBounds({2147483647, -2147483647 - 1, 300, 200});
  EXPECT_LE(window.Bounds().Left, 1 << 20);
  EXPECT_GE(window.Bounds().Top, -(1 << 20));
  window.SetBounds({0, 0, 2147483647, 99999999});
  EXPECT_LE(window.Bounds().Width, form.screen()->virtualSize().width());
  EXPECT_LE(window.Bounds().Height, form.screen()->virtualSize().height());
  window.SetState(TBridgeWindowState::Maximized);
  EXPECT_EQ(window.State(), TBridgeWindowState::Maximized);
}

// A fixed border keeps the user from dragging the window, not the page from sizing it; the limits hold either way.
TEST(BridgeMainWindow, NewSizeAppliesWithinTheLimitsWhateverTheBorder) {
  // Each style gets a fresh widget limited to 200x100 through 700x500. Requested sizes are clamped
  // into that range whatever the border. Returning to sizeable brings back both original limits
  // and keeps the last size, 700x500.
  for (const TFormBorderStyle style : {TFormBorderStyle::bsSingle, TFormBorderStyle::bsDialog,
                                       TFormBorderStyle::bsToolWindow, TFormBorderStyle::bsSizeable}) {
    SCOPED_TRACE(int(style));
    QWidget form;
    form.setMinimumSize(200, 100);
    form.setMaximumSize(700, 500);
    form.resize(640, 480);
    form.show();
    const QPointer<QWidget> pointer(&form);
    TBridgeMainWindow window(pointer);
    window.SetBorder(style);
    const bool fixed = style != TFormBorderStyle::bsSizeable;

    struct Case {
      QSize Asked;
      QSize Given;
    };
    for (const Case c : {Case{{500, 300}, {500, 300}}, {{100, 50}, {200, 100}}, {{750, 550}, {700, 500}}}) {
      window.SetBounds({30, 40, c.Asked.width(), c.Asked.height()});
      EXPECT_EQ(form.size(), c.Given) << c.Asked.width() << 'x' << c.Asked.height();
      EXPECT_EQ(window.Bounds(), (TBridgeWindowBounds{30, 40, c.Given.width(), c.Given.height()}));
      EXPECT_EQ(form.minimumSize() == form.maximumSize(), fixed) << "only a fixed border keeps the user from dragging";
    }
    window.SetBorder(TFormBorderStyle::bsSizeable);
    EXPECT_EQ(form.size(), QSize(700, 500));
    EXPECT_EQ(form.minimumSize(), QSize(200, 100));
    EXPECT_EQ(form.maximumSize(), QSize(700, 500));
  }
}

// On X11, with a window manager that reports a state change late and without one: a window hidden to the tray
// reads "minimized" all along, and "normal" shows it in front and reads "normal" all along; the probe runs the
// rounds on a display of its own and reports what went wrong.
TEST(BridgeMainWindow, HidingToTheTrayAndShowingAgainHoldOnX11) {
  // A server without a display records a failure and moves on to the next round. The probe
  // program, whose path comes from the build, runs in the server's environment with 100 s to
  // finish; on a nonzero exit, its stderr is shown.
  for (const auto windowManager : {TXServer::TWindowManager::None, TXServer::TWindowManager::Openbox}) {
    SCOPED_TRACE(windowManager == TXServer::TWindowManager::None ? "no window manager" : "openbox");
    const TXServer server(windowManager);
    if (server.Display().isEmpty()) {
      ADD_FAILURE() << "no X server (Xvfb, openbox) to run the rounds on";
      continue;
    }
    QProcess probe;
    probe.setProcessEnvironment(server.Environment());
    probe.start(QStringLiteral(VANTOREL_TRAY_ROUNDS_PROBE), {});
    ASSERT_TRUE(probe.waitForFinished(100000));
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
  }
}

TEST(BridgeMainWindow, WithoutAWindowReadsAreNeutralAndChangesDoNothing) {
  // The adapter wraps a null QPointer. Every setter is a no-op, and the getters return an empty
  // title, a sizeable border and default bounds.
  QPointer<QWidget> none;
  TBridgeMainWindow window(none);
  window.SetTitle("x");
  window.SetBorder(TFormBorderStyle::bsNone);
  window.SetMenuBar(nullptr);
  EXPECT_EQ(window.Title(), "");
  EXPECT_EQ(window.Border(), TFormBorderStyle::bsSizeable);
  EXPECT_EQ(window.Bounds(), TBridgeWindowBounds{});
}

} // namespace
