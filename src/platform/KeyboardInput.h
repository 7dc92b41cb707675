#pragma once

namespace vantorel::platform {

// Presses and releases the key that a virtual-key code of the system names, as if typed, in whatever window
// has the keyboard. True when both events went out; false without an X display, for a code that names no key,
// or when the keyboard has no key for it.
bool PressVirtualKey(int VirtualKey);

} // namespace vantorel::platform
