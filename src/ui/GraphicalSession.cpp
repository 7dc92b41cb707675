/*
 * Checks the environment for a display, or for an explicitly chosen Qt platform, before any window
 * opens. Any one of the three variables being non-empty is enough.
 */
#include "ui/GraphicalSession.h"

#include <QtGlobal>

namespace vantorel {

bool TGraphicalSession::Available() {
  for (const char *variable : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"})
    if (!qEnvironmentVariableIsEmpty(variable))
      return true;
  return false;
}

QString TGraphicalSession::MissingText() {
  return QStringLiteral("This application needs a graphical session, and none was found (neither DISPLAY nor "
                        "WAYLAND_DISPLAY is set).");
}

} // namespace vantorel
