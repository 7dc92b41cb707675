#pragma once

#include <QStringList>

namespace vantorel::platform {

// Captions of the top-level windows, visible or not, in the order the system lists them. Only this
// program's own windows: Wayland shows no client the others, and one rule keeps the answer alike on
// every desktop.
QStringList TopLevelWindowCaptions();

} // namespace vantorel::platform
