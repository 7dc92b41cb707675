#pragma once

#include <cstdint>
#include <optional>

namespace vantorel::platform {

// The X key symbol for a virtual-key code; nothing for a code that names no key.
std::optional<std::uint32_t> KeySymForVirtualKey(int virtualKey);

// Sends a press and a release of the key that carries keySym, through the XTEST extension of the display that
// DISPLAY names. False when there is no such display, extension or key.
bool X11PressKeySym(std::uint32_t keySym);

} // namespace vantorel::platform
