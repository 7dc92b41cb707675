#pragma once

#include <QStringList>

#include <optional>

namespace vantorel::platform {

// The captions of the clients an X11 window manager lists; nothing when this program is not on X11
// or no window manager keeps the list.
std::optional<QStringList> X11ClientWindowCaptions();

} // namespace vantorel::platform
