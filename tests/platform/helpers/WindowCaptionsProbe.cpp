// Started by the window list test on a display of its own: opens top-level windows of several kinds, none of
// them shown, publishes a window manager's client list that holds only one of them, and prints the captions the
// window list reads back, blank ones left out, one a line.
#include "platform/WindowList.h"

#include <QGuiApplication>
#include <QTextStream>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

xcb_atom_t Atom(xcb_connection_t *connection, const char *name) {
  xcb_intern_atom_reply_t *reply =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

xcb_window_t CreateWindow(xcb_connection_t *connection, xcb_window_t parent) {
  const xcb_window_t window = xcb_generate_id(connection);
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, parent, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  return window;
}

void SetProperty(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                 const char *value) {
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, type, 8, uint32_t(std::strlen(value)),
                      value);
}

} // namespace

int main(int argc, char **argv) {
  QGuiApplication app(argc, argv);
  const auto *x11 = app.nativeInterface<QNativeInterface::QX11Application>();
  if (!x11)
    return 2;
  xcb_connection_t *connection = x11->connection();
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;

  QWindow alpha;
  alpha.setTitle(QStringLiteral("Alpha"));
  alpha.create();

  // Like an older client's window: only the Latin-1 name.
  SetProperty(connection, CreateWindow(connection, root), XCB_ATOM_WM_NAME, XCB_ATOM_STRING, "l\xe9gacy");

  // Like a window manager that reparents: a frame without a name around the client window, which carries
  // WM_STATE and the name.
  const xcb_window_t client = CreateWindow(connection, CreateWindow(connection, root));
  const xcb_atom_t wmState = Atom(connection, "WM_STATE");
  const uint32_t normalState[] = {1, XCB_WINDOW_NONE};
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, client, wmState, wmState, 32, 2, normalState);
  SetProperty(connection, client, Atom(connection, "_NET_WM_NAME"), Atom(connection, "UTF8_STRING"), "Framed");

  // A window of another program.
  xcb_connection_t *other = xcb_connect(nullptr, nullptr);
  SetProperty(other, CreateWindow(other, root), XCB_ATOM_WM_NAME, XCB_ATOM_STRING, "Other program");
  // Made before the next window: requests of two connections reach the server in no fixed order.
  std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));

  QWindow unicode;
  unicode.setTitle(QStringLiteral("Ünïcode €"));
  unicode.create();

  // A window manager's list of the windows it manages, which holds none of the others.
  const xcb_window_t managed[] = {xcb_window_t(alpha.winId())};
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, Atom(connection, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW,
                      32, 1, managed);
  // A round trip: everything above has reached the server.
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

  QStringList captions = vantorel::platform::TopLevelWindowCaptions();
  captions.removeAll(QString());
  QTextStream(stdout) << captions.join(QLatin1Char('\n')) << '\n';
  xcb_disconnect(other);
  return 0;
}
