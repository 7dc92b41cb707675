#pragma once

#include <QStringList>

#include <optional>

namespace vantorel::platform {

// The captions of every top-level window of the X11 display, visible or not, from the top of the stack down;
// nothing when this program is not on X11.
std::optional<QStringList> X11TopLevelWindowCaptions();

} // namespace vantorel::platform
