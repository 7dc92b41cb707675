#include "platform/WindowList_p.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace vantorel::platform {

namespace {

struct TFreeReply {
  void operator()(void *reply) const { std::free(reply); }
};
template <class T> using TReply = std::unique_ptr<T, TFreeReply>;

// A window may go away while it is looked at: its error is dropped here instead of reaching the toolkit's log.
template <class T, class Cookie>
TReply<T> Wait(T *(*reply)(xcb_connection_t *, Cookie, xcb_generic_error_t **), xcb_connection_t *connection,
               Cookie cookie) {
  xcb_generic_error_t *error = nullptr;
  TReply<T> result(reply(connection, cookie, &error));
  std::free(error);
  return result;
}

class TX11Windows {
public:
  explicit TX11Windows(xcb_connection_t *connection)
      : FConnection(connection), FWmState(Atom("WM_STATE")), FNetWmName(Atom("_NET_WM_NAME")),
        FUtf8String(Atom("UTF8_STRING")) {}

  xcb_window_t Root() const { return xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root; }

  // The children of a window, from the bottom of the stack up.
  std::vector<xcb_window_t> Children(xcb_window_t window) const {
    const auto reply = Wait(xcb_query_tree_reply, FConnection, xcb_query_tree(FConnection, window));
    if (!reply)
      return {};
    const xcb_window_t *children = xcb_query_tree_children(reply.get());
    return {children, children + xcb_query_tree_children_length(reply.get())};
  }

  // A window manager that reparents puts each program's window into a frame of its own; the program's window
  // is the one that carries WM_STATE. A window that is no frame stands for itself.
  xcb_window_t ClientOf(xcb_window_t topLevel) const {
    if (HasProperty(topLevel, FWmState))
      return topLevel;
    const xcb_window_t client = ClientBelow(topLevel);
    return client != XCB_WINDOW_NONE ? client : topLevel;
  }

  // The UTF-8 name first, the old name otherwise (Latin-1 unless it says it is UTF-8).
  QString Caption(xcb_window_t window) const {
    const auto [utf8, utf8Type] = Property(window, FNetWmName);
    if (!utf8.isEmpty())
      return QString::fromUtf8(utf8);
    const auto [name, nameType] = Property(window, XCB_ATOM_WM_NAME);
    return nameType == FUtf8String ? QString::fromUtf8(name) : QString::fromLatin1(name);
  }

private:
  xcb_atom_t Atom(const char *name) const {
    const auto reply =
        Wait(xcb_intern_atom_reply, FConnection, xcb_intern_atom(FConnection, 1, uint16_t(std::strlen(name)), name));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  }

  xcb_window_t ClientBelow(xcb_window_t window) const {
    for (const xcb_window_t child : Children(window))
      if (HasProperty(child, FWmState))
        return child;
    for (const xcb_window_t child : Children(window))
      if (const xcb_window_t client = ClientBelow(child); client != XCB_WINDOW_NONE)
        return client;
    return XCB_WINDOW_NONE;
  }

  bool HasProperty(xcb_window_t window, xcb_atom_t property) const {
    if (property == XCB_ATOM_NONE)
      return false;
    const auto reply = Wait(xcb_get_property_reply, FConnection,
                            xcb_get_property(FConnection, 0, window, property, XCB_ATOM_ANY, 0, 0));
    return reply && reply->type != XCB_ATOM_NONE;
  }

  // The whole value of a property and its type; empty when absent.
  std::pair<QByteArray, xcb_atom_t> Property(xcb_window_t window, xcb_atom_t property) const {
    if (property == XCB_ATOM_NONE)
      return {};
    const auto reply = Wait(xcb_get_property_reply, FConnection,
                            xcb_get_property(FConnection, 0, window, property, XCB_ATOM_ANY, 0, 1 << 20));
    if (!reply || reply->type == XCB_ATOM_NONE)
      return {};
    return {QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                       xcb_get_property_value_length(reply.get())),
            reply->type};
  }

  xcb_connection_t *FConnection;
  xcb_atom_t FWmState;
  xcb_atom_t FNetWmName;
  xcb_atom_t FUtf8String;
};

} // namespace

std::optional<QStringList> X11TopLevelWindowCaptions() {
  const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
  if (!connection)
    return std::nullopt;
  // Every child of the root window is a top-level window, whether or not a window manager manages it.
  const TX11Windows windows(connection);
  std::vector<xcb_window_t> topLevels = windows.Children(windows.Root());
  std::reverse(topLevels.begin(), topLevels.end());
  QStringList captions;
  for (const xcb_window_t topLevel : topLevels)
    captions << windows.Caption(windows.ClientOf(topLevel));
  return captions;
}

} // namespace vantorel::platform
