#include "platform/KeyboardInput_p.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <memory>

namespace vantorel::platform {

namespace {

struct TDisconnect {
  void operator()(xcb_connection_t *connection) const { xcb_disconnect(connection); }
};
using TConnection = std::unique_ptr<xcb_connection_t, TDisconnect>;

struct TFree {
  void operator()(void *reply) const { std::free(reply); }
};
template <class T> using TReply = std::unique_ptr<T, TFree>;

// The first key code whose symbols include keySym; 0 when no key carries it.
xcb_keycode_t KeyCodeFor(xcb_connection_t *connection, std::uint32_t keySym) {
  const xcb_setup_t *setup = xcb_get_setup(connection);
  const int count = setup->max_keycode - setup->min_keycode + 1;
  const TReply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
      connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, std::uint8_t(count)), nullptr));
  if (!mapping || mapping->keysyms_per_keycode == 0)
    return 0;
  const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
  const int symbolCount = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
  for (int i = 0; i < symbolCount; ++i)
    if (symbols[i] == keySym)
      return xcb_keycode_t(setup->min_keycode + i / mapping->keysyms_per_keycode);
  return 0;
}

bool SendKeyEvent(xcb_connection_t *connection, std::uint8_t type, xcb_keycode_t keyCode) {
  const TReply<xcb_generic_error_t> error(xcb_request_check(
      connection, xcb_test_fake_input_checked(connection, type, keyCode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0)));
  return !error;
}

} // namespace

bool X11PressKeySym(std::uint32_t keySym) {
  // A connection of its own: programs without a window (the command-line compiler) press keys too.
  const TConnection connection(xcb_connect(nullptr, nullptr));
  if (xcb_connection_has_error(connection.get()))
    return false;
  const xcb_query_extension_reply_t *xtest = xcb_get_extension_data(connection.get(), &xcb_test_id);
  if (!xtest || !xtest->present)
    return false;
  const xcb_keycode_t keyCode = KeyCodeFor(connection.get(), keySym);
  return keyCode != 0 && SendKeyEvent(connection.get(), XCB_KEY_PRESS, keyCode) &&
         SendKeyEvent(connection.get(), XCB_KEY_RELEASE, keyCode);
}

} // namespace vantorel::platform
