// Started by the window state test on an X display of its own: hides the app's window to the tray and shows it
// again through the window operations, round after round, the way a page does, and checks each time what the page
// reads back and what the X server shows. Each fault goes to standard error; exit code 0 when there was none.
#include "runtime/bridge/BridgeHost.h"
#include "runtime/bridge/BridgeTrayIcon.h"
#include "runtime/bridge/desktop/BridgeMainWindow.h"
#include "runtime/bridge/operations/BridgeWindowOperations.h"

#include <QApplication>
#include <QJsonObject>
#include <QMainWindow>
#include <QTest>
#include <QTextStream>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

using namespace vantorel;

namespace {

constexpr int Rounds = 12;
// Bounds only: every wait ends once its condition holds, and a busy machine may be slow to show a window.
constexpr int WaitMs = 20000;

// The app's tray icon, shown.
class TShownTrayIcon : public IBridgeTrayIcon {
public:
  bool Visible() const override { return true; }
  void SetVisible(bool) override {}
};

class TNoHost : public IBridgeHost {
public:
  IBrowserForm *BrowserForm() const override { return nullptr; }
  const IAppFiles *AppArchive() const override { return nullptr; }
  const TAppSettings *AppSettings() const override { return nullptr; }
  const QStringList &Arguments() const override { return FArguments; }

private:
  QStringList FArguments;
};

struct TFree {
  void operator()(void *reply) const { std::free(reply); }
};

class TDisplay {
public:
  explicit TDisplay(xcb_connection_t *connection)
      : FConnection(connection), FRoot(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root) {}

  bool HasWindowManager() const {
    const xcb_atom_t check = Atom("_NET_SUPPORTING_WM_CHECK");
    std::unique_ptr<xcb_get_property_reply_t, TFree> reply(xcb_get_property_reply(
        FConnection, xcb_get_property(FConnection, 0, FRoot, check, XCB_ATOM_WINDOW, 0, 1), nullptr));
    return reply && xcb_get_property_value_length(reply.get()) == 4;
  }

  // In the window manager's list of the windows it manages; without a window manager there is no list.
  bool Managed(xcb_window_t window) const {
    std::unique_ptr<xcb_get_property_reply_t, TFree> reply(xcb_get_property_reply(
        FConnection, xcb_get_property(FConnection, 0, FRoot, Atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 1 << 16),
        nullptr));
    if (!reply)
      return false;
    const auto *windows = static_cast<const xcb_window_t *>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_window_t));
    return std::find(windows, windows + count, window) != windows + count;
  }

  // Everything the server has sent so far, handled: a round trip, then the events it brought.
  void Settle() const {
    std::free(xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr));
    QCoreApplication::processEvents();
  }

  // Mapped, with every window above it up to the root (a window manager's frame) mapped too.
  bool Viewable(xcb_window_t window) const {
    std::unique_ptr<xcb_get_window_attributes_reply_t, TFree> reply(
        xcb_get_window_attributes_reply(FConnection, xcb_get_window_attributes(FConnection, window), nullptr));
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
  }

  // The window, or the frame around it, is above the other one (or its frame) among the root window's children.
  bool InFrontOf(xcb_window_t window, xcb_window_t other) const {
    std::unique_ptr<xcb_query_tree_reply_t, TFree> tree(
        xcb_query_tree_reply(FConnection, xcb_query_tree(FConnection, FRoot), nullptr));
    if (!tree)
      return false;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    const xcb_window_t *end = children + xcb_query_tree_children_length(tree.get());
    // From the bottom of the stack up.
    return std::find(children, end, TopLevelOf(window)) > std::find(children, end, TopLevelOf(other));
  }

private:
  xcb_atom_t Atom(const char *name) const {
    std::unique_ptr<xcb_intern_atom_reply_t, TFree> reply(xcb_intern_atom_reply(
        FConnection, xcb_intern_atom(FConnection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  }

  xcb_window_t TopLevelOf(xcb_window_t window) const {
    for (;;) {
      std::unique_ptr<xcb_query_tree_reply_t, TFree> tree(
          xcb_query_tree_reply(FConnection, xcb_query_tree(FConnection, window), nullptr));
      if (!tree || tree->parent == FRoot || tree->parent == XCB_WINDOW_NONE)
        return window;
      window = tree->parent;
    }
  }

  xcb_connection_t *FConnection;
  xcb_window_t FRoot;
};

} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  const auto *x11 = app.nativeInterface<QNativeInterface::QX11Application>();
  if (!x11)
    return 2;
  const TDisplay display(x11->connection());
  QTextStream faults(stderr);

  QMainWindow form;
  form.setWindowTitle(QStringLiteral("App"));
  form.resize(200, 150);
  form.show();
  QWidget other;
  other.setWindowTitle(QStringLiteral("Other"));
  other.resize(200, 150);
  other.show();
  if (!QTest::qWaitForWindowExposed(&form, WaitMs) || !QTest::qWaitForWindowExposed(&other, WaitMs)) {
    faults << "the windows did not show\n";
    return 1;
  }

  const QPointer<QWidget> pointer(&form);
  TBridgeMainWindow window(pointer);
  const TNoHost host;
  const TShownTrayIcon tray;
  TBridgeWindowOperations operations(window, host, tray);
  const xcb_window_t formWindow = xcb_window_t(form.winId());
  const xcb_window_t otherWindow = xcb_window_t(other.winId());
  int faultCount = 0;
  const auto expect = [&](int round, bool holds, const char *what) {
    if (!holds) {
      faults << "round " << round << ": " << what << '\n';
      ++faultCount;
    }
  };
  const auto state = [&] { return operations.GetState({}).Result; };

  const bool withWindowManager = display.HasWindowManager();
  // Waits for what the X server shows, asking the state all along as a page may at any moment.
  const auto waitFor = [&](int round, const QString &expected, const std::function<bool()> &shown, const char *what) {
    bool stateHeld = true;
    expect(round,
           QTest::qWaitFor(
               [&] {
                 stateHeld = stateHeld && state() == expected;
                 return shown();
               },
               WaitMs),
           what);
    display.Settle();
    stateHeld = stateHeld && state() == expected;
    expect(round, stateHeld,
           expected == "\"minimized\"" ? "getState did not hold while hidden" : "getState did not hold while shown");
  };
  for (int round = 1; round <= Rounds; ++round) {
    operations.SetState(QJsonObject{{"state", "minimized"}});
    expect(round, state() == "\"minimized\"", "getState right after hiding to the tray");
    // Gone, and let go by the window manager, whose last word about the window has then been handled.
    waitFor(
        round, "\"minimized\"", [&] { return !display.Viewable(formWindow) && !display.Managed(formWindow); },
        "the window stays shown");

    operations.SetState(QJsonObject{{"state", "normal"}});
    expect(round, state() == "\"normal\"", "getState right after showing again");
    waitFor(
        round, "\"normal\"",
        [&] {
          return display.Viewable(formWindow) && display.InFrontOf(formWindow, otherWindow) &&
                 display.Managed(formWindow) == withWindowManager;
        },
        "the window is not shown in front");

    // Another window in front again, for the next round to bring the app's one forward; a window manager may
    // refuse that, which only makes the next round's check weaker.
    other.raise();
    other.activateWindow();
    (void)QTest::qWaitFor([&] { return display.InFrontOf(otherWindow, formWindow); }, 1000);
  }
  faults.flush();
  return faultCount == 0 ? 0 : 1;
}
