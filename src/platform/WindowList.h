#pragma once

#include <QStringList>

namespace vantorel::platform {

// Captions of the top-level windows in the order the system lists them: every client window the
// window manager lists on X11; elsewhere (Wayland shows a client no others) this program's own windows.
QStringList TopLevelWindowCaptions();

} // namespace vantorel::platform
