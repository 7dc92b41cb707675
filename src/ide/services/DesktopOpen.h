#pragma once

#include <QString>
#include <functional>

class QObject;

namespace vantorel::ide {

// The IDE's commands that hand a document or folder to the desktop. Where no program of the desktop opens it
// (none set for the file, or no desktop to ask), the user is told so with the path instead of nothing happening.
class TDesktopOpen {
public:
  TDesktopOpen() = delete;

  // Opens the path with the desktop; on failure an error names it and then, when given, instead runs (the IDE's
  // own way to the same place). Nothing runs once context is gone.
  static void OpenPath(const QString &path, QObject *context, std::function<void()> instead = {});
};

} // namespace vantorel::ide
