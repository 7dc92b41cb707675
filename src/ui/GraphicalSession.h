#pragma once

#include <QString>

namespace vantorel {

// Whether a program of ours can open windows at all. The toolkit aborts the program when it finds no display, so a
// program with windows asks first and says what is missing instead.
class TGraphicalSession {
public:
  TGraphicalSession() = delete;

  // A display to talk to (X11 or Wayland), or a toolkit platform chosen on purpose (offscreen, for example).
  static bool Available();
  // What a program started without one tells its user.
  static QString MissingText();
};

} // namespace vantorel
