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

// What a build takes from the program around it, given when its compiler is made: a build reads no global.
struct TCompilerContext {
  // Puts a text into the user's language by its English source text. Called on the build's thread.
  using TTranslator = std::function<QString(const QString &English)>;

  // The program configuration's signing tools, entries as TSigningTool reads them.
  QStringList SigningTools;
  // Without one, texts stay in English.
  TTranslator Translator;
};

// Turns one app project file into compiled apps: "<Name>_Win64.exe" and, unless turned off,
// "<Name>_Win32.exe" next to the app's index page, each a copy of its runtime stub with the app's version
// strings and icon, followed by the password-protected app archive. One object serves one build, on the thread
// that calls CompileFromFile; its events are raised there. Each output is made beside its final name and put in
// place only once every output of the build is whole: a build that ends in any other way than success leaves the
// earlier outputs as they were.
//
// How a build tells its end, one way for each job:
// - Success(): whether the apps were built. It is the only answer to that; nothing else is to be read for it.
// - OnCompilerError: a problem of the project that the user mends (no App element, a refused ID, no index page, an
//   unreadable app folder...). One call with the reason; the build has stopped and left none of its outputs.
// - OnCompilerStatus: progress, and outcomes that do not decide the build (how the icon and signing tools ended).
//   A failed append is told by its fixed status text, as the user knows it, and the build stops there.
// - Cancelled(): the build stopped because Cancel was set in a status event or through SetCancelled. No error is
//   raised for it.
// - TCompilerFault: everything else, which is no fault of the project. Thrown by CompileFromFile once the build's
//   temporary files and partial outputs are gone; callers catch it where the build runs (the IDE on the build's
//   thread, the command-line compiler in its main) and show its text.
class TCompilerModule {
public:
  // Sender is the compiler that raises the event.
  using TOnCompilerError = std::function<void(TCompilerModule &Sender, const QString &ErrorMsg)>;
  // Setting Cancel cancels the build.
  using TOnCompilerStatus = std::function<void(TCompilerModule &Sender, const QString &Msg, bool &Cancel)>;

  // Without a context: no signing tools, texts in English.
  explicit TCompilerModule(TCompilerContext Context = {});
  ~TCompilerModule();
  TCompilerModule(const TCompilerModule &) = delete;
  TCompilerModule &operator=(const TCompilerModule &) = delete;

  // Runs the whole build before returning; it ends as the class comment says.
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
  // Taken whole when the compiler is made: a build on another thread reads no setting that the window may change
  // meanwhile.
  const TCompilerContext FContext;
};

} // namespace vantorel
