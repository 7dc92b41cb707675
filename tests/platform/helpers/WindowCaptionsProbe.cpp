// Started by the window list test on a display of its own: opens windows on X11, stands in for the
// window manager by publishing the client list, and prints the captions the window list reads back.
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
  QWindow unicode;
  unicode.setTitle(QStringLiteral("Ünïcode €"));
  unicode.create();

  // Like an older client's window: only the Latin-1 name.
  const xcb_window_t legacy = xcb_generate_id(connection);
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, legacy, root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  const char legacyName[] = "l\xe9gacy";
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, legacy, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      uint32_t(std::strlen(legacyName)), legacyName);

  const xcb_window_t clients[] = {xcb_window_t(alpha.winId()), legacy, xcb_window_t(unicode.winId())};
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, Atom(connection, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW,
                      32, 3, clients);
  xcb_flush(connection);

  QTextStream(stdout) << vantorel::platform::TopLevelWindowCaptions().join(QLatin1Char('\n')) << '\n';
  return 0;
}
