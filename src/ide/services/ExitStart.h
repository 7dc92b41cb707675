#pragma once

#include <QString>

namespace vantorel::ide {

// A program to start once this IDE has ended (the downloaded release installer). It starts only after the IDE has
// saved its configuration and left its single-instance lock: started earlier, the new process would find this one
// still running and hand itself over to it, or have its settings overwritten when this one saves on its way out.
class TExitStart {
public:
  TExitStart() = delete;

  // The program (or document) to start at exit; a later request replaces an earlier one.
  static void Request(const QString &filePath);
  // What starts at exit; empty when nothing is requested.
  static QString RequestedPath() { return Requested(); }
  // Called by main() after the configuration is saved and the lock is left: starts what was requested, once.
  static void StartRequested();

private:
  static QString &Requested();
};

} // namespace vantorel::ide
