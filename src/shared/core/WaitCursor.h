#pragma once

#include <functional>

namespace vantorel {

// The hourglass for the life of this object, in programs that have a screen cursor (none in the command-line
// compiler). The cursor belongs to the application's thread: work on another thread has it set and restored there,
// in that order.
class TWaitCursor {
public:
  TWaitCursor();
  ~TWaitCursor();
  TWaitCursor(const TWaitCursor &) = delete;
  TWaitCursor &operator=(const TWaitCursor &) = delete;

private:
  static void OnApplicationThread(const std::function<void()> &change);
};

} // namespace vantorel
