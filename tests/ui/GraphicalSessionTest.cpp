/*
 * Checks TGraphicalSession::Available against settings of DISPLAY, WAYLAND_DISPLAY and
 * QT_QPA_PLATFORM: true when any one of them is non-empty, false when all are empty. The three
 * variables are saved first and restored at the end, so later tests in the same process see them
 * unchanged.
 */
#include "ui/GraphicalSession.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <map>

using namespace vantorel;

namespace {

TEST(GraphicalSession, AnyDisplayOrAChosenPlatformWillDo) {
  const char *variables[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
  std::map<const char *, QByteArray> saved;
  for (const char *variable : variables)
    saved[variable] = qgetenv(variable);

  struct Case {
    const char *Display;
    const char *Wayland;
    const char *Platform;
    bool Available;
  };
  for (const Case c : {Case{"", "", "", false},
                       {":0", "", "", true},
                       {"", "wayland-0", "", true},
                       {"", "", "offscreen", true},
                       {":1", "wayland-0", "xcb", true}}) {
    SCOPED_TRACE(std::string(c.Display) + '|' + c.Wayland + '|' + c.Platform);
    // Set but empty counts as unset: the toolkit finds nothing there either.
    qputenv("DISPLAY", c.Display);
    qputenv("WAYLAND_DISPLAY", c.Wayland);
    qputenv("QT_QPA_PLATFORM", c.Platform);
    EXPECT_EQ(TGraphicalSession::Available(), c.Available);
  }
  // qgetenv gives a null array for a variable that was unset, so those are unset again instead of
  // being left set but empty.
  for (const auto &[variable, value] : saved)
    value.isNull() ? void(qunsetenv(variable)) : void(qputenv(variable, value));
}

} // namespace
