#pragma once

#include <QStringList>

namespace vantorel::platform {

// Captions of the top-level windows in the order the system lists them, blank ones included: every top-level
// window of the display on X11, shown or not; elsewhere (Wayland shows a client no others) this program's own
// windows.
QStringList TopLevelWindowCaptions();

} // namespace vantorel::platform
