#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QDialog;

namespace vantorel::test {

// Folder of the test fixtures (tests/fixtures/), ending in "/".
QString FixturesDir();

// The installation folder the build laid out, ending in "/".
QString DistDir();

// Runs in main() before the application object exists, for what must come first (the web engine's
// preparation). A test program may define it; by default it does nothing.
void BeforeApplication();

QByteArray ReadAll(const QString &path);
// Whether the local storage of a named web storage (a profile in a "Profiles" folder) below folder holds the bytes on
// disk: the engine has written them there. A file the engine replaces while it is read is passed over.
bool ProfileStorageOnDiskHolds(const QString &folder, const QByteArray &bytes);
void WriteAll(const QString &path, const QByteArray &bytes);
// The text as UTF-16 little-endian bytes after the byte-order mark FF FE, as the app settings file is written.
QByteArray Utf16LeWithBom(const QString &text);

// Processes events until the condition holds; false when timeoutMs passed first. Tests wait for what they
// expect this way, never for a fixed time.
bool WaitUntil(const std::function<bool()> &condition, int timeoutMs);

// Makes a folder the working one for its lifetime and gives the previous one back, whatever the test's outcome.
class TWorkingFolder {
public:
  explicit TWorkingFolder(const QString &folder);
  ~TWorkingFolder();
  TWorkingFolder(const TWorkingFolder &) = delete;
  TWorkingFolder &operator=(const TWorkingFolder &) = delete;
  bool Entered() const { return FEntered; }

private:
  QString FPrevious;
  bool FEntered;
};

// Runs a program to its end (at most a minute); standard output and error together.
struct TProgramRun {
  int ExitCode; // -1 when it crashed or did not end
  QString Output;
};
TProgramRun RunProgram(const QString &program, const QStringList &arguments);

// Sets an environment variable (or removes it, for nothing) for the life of this object.
class TScopedEnvironment {
public:
  TScopedEnvironment(const char *name, const std::optional<QByteArray> &value);
  ~TScopedEnvironment();
  TScopedEnvironment(const TScopedEnvironment &) = delete;
  TScopedEnvironment &operator=(const TScopedEnvironment &) = delete;

private:
  void Set(const std::optional<QByteArray> &value);
  const char *FName;
  std::optional<QByteArray> FPrevious;
};

// Makes the file or folder (not what a link names) another user's, as a user who shares the machine would have
// made it first; false where this process may not (only root may).
bool GiveToAnotherUser(const QString &path);
// The folder the toolkit makes for this user's runtime files in a temporary folder, when the session names none.
QString RuntimeFolderIn(const QString &temporaryFolder);

// Runs Answer on the modal dialog that the code under test opens next, once it waits for the user: the answer
// scripted as the user would give it.
void AnswerNextDialog(std::function<void(QDialog &dialog)> Answer);

} // namespace vantorel::test
