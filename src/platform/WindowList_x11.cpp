#include "platform/WindowList_p.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace vantorel::platform {

namespace {

struct TFreeReply {
  void operator()(void *reply) const { std::free(reply); }
};
template <class T>
using TReply = std::unique_ptr<T, TFreeReply>;

xcb_atom_t Atom(xcb_connection_t *connection, const char *name) {
  const TReply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, uint16_t(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The whole value of a property of the given type (any type for XCB_ATOM_ANY); empty when absent.
QByteArray Property(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
  if (property == XCB_ATOM_NONE)
    return {};
  const TReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, property, type, 0, 1 << 20), nullptr));
  if (!reply || reply->type == XCB_ATOM_NONE)
    return {};
  return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                    xcb_get_property_value_length(reply.get()));
}

} // namespace

std::optional<QStringList> X11ClientWindowCaptions() {
  const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
  if (!connection)
    return std::nullopt;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const QByteArray clients = Property(connection, root, Atom(connection, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
  if (clients.isEmpty())
    return std::nullopt;

  const xcb_atom_t netWmName = Atom(connection, "_NET_WM_NAME");
  const xcb_atom_t utf8String = Atom(connection, "UTF8_STRING");
  std::vector<xcb_window_t> windows(clients.size() / sizeof(xcb_window_t));
  std::memcpy(windows.data(), clients.constData(), windows.size() * sizeof(xcb_window_t));
  QStringList captions;
  for (const xcb_window_t window : windows) {
    // The window manager's UTF-8 name first, the old Latin-1 name otherwise.
    const QByteArray utf8 = Property(connection, window, netWmName, utf8String);
    captions << (utf8.isEmpty() ? QString::fromLatin1(Property(connection, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING))
                                : QString::fromUtf8(utf8));
  }
  return captions;
}

} // namespace vantorel::platform
