#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace vantorel {

// A fault that is not a problem of the project (an unreadable project file, a missing installation file, an
// input/output error). CompileFromFile throws it after it has cleaned up.
class TCompilerFault : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Turns one app project file into compiled apps: "<Name>_Win64.exe" and, unless turned off,
// "<Name>_Win32.exe" next to the app's index page, each a copy of its runtime stub with the app's version
// strings and icon, followed by the password-protected app archive. One object serves one build, on the thread
// that calls CompileFromFile; its events are raised there.
class TCompilerModule {
public:
  // Sender is the compiler that raises the event.
  using TOnCompilerError = std::function<void(TCompilerModule &Sender, const QString &ErrorMsg)>;
  // Setting Cancel cancels the build.
  using TOnCompilerStatus = std::function<void(TCompilerModule &Sender, const QString &Msg, bool &Cancel)>;

  TCompilerModule();
  ~TCompilerModule();
  TCompilerModule(const TCompilerModule &) = delete;
  TCompilerModule &operator=(const TCompilerModule &) = delete;

  // Runs the whole build before returning. Project problems go to OnCompilerError and leave Success false;
  // other faults throw TCompilerFault once the build's temporary files and partial outputs are gone.
  void CompileFromFile(const QString &AppFilePath);

  bool Success() const { return FSuccess; }
  bool Cancelled() const { return FCancelled; }
  void SetCancelled(bool value) { FCancelled = value; }

  // Defaults of the app settings of the same names when the project does not set them.
  bool AllowDebug = false;
  bool AllowZoom = false;
  // Set by the command-line compiler; the build does not depend on it.
  bool InCommandLineMode = false;

  TOnCompilerError OnCompilerError;
  TOnCompilerStatus OnCompilerStatus;
  // For statuses meant for a progress display only. Callers may wire it; this build raises none.
  TOnCompilerStatus OnCompilerStatusEx;

private:
  class TBuild;
  friend class TBuild;

  void DoCompilerStatus(const QString &Msg);
  void DoCompilerError(const QString &Msg);

  bool FSuccess = false;
  bool FCancelled = false;
  QString FAppFilePath;
  // The configured signing tools as they were when the compiler was made: a build on another thread reads no
  // setting that the window may change meanwhile.
  QStringList FSigningTools;
};

} // namespace vantorel
