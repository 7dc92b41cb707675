#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vantorel {

// Operating-system helpers shared by every program. Class methods only; folder results end in "/".
// Programs are started with an argument list, never through a formatted command line.
class TSysUtils {
public:
  TSysUtils() = delete;

  // Flags of ExitWindows, combined as the caller needs (the script bridge passes 4, 6 and 5).
  static constexpr int ExitLogOff = 0;
  static constexpr int ExitShutDown = 1;
  static constexpr int ExitReboot = 2;
  static constexpr int ExitForce = 4;
  static constexpr int ExitPowerOff = 8;

  // Exit code of a process that the wait gave up on because the application is quitting.
  static constexpr int StillActive = 259;

  // Processes.
  // Runs Program and waits for it; its output is discarded. The exit code, 128 + the signal when it
  // crashed, 0 when it could not be started.
  static int ExecAndWait(const QString &Program, const QStringList &Arguments);
  // Runs Program sharing this program's console; waits for it when Wait. A failure to start is silent.
  static void ExecCmd(const QString &Program, const QStringList &Arguments, bool Wait);
  // Runs Program elevated and waits while the application keeps processing its events. The exit
  // code, 0 when it could not be started or the user declined, StillActive when the application quit first.
  static int ShellExecAsAdminAndWait(const QString &FilePath, const QStringList &Params);
  // Runs CommandLine through /bin/sh with no input; everything it writes to standard output and
  // standard error, in the order written. Empty when it could not be started.
  static QString GetDosOutput(const QString &CommandLine, const QString &WorkingDir);

  // Shell.
  // Starts FilePath with Arguments when it is a program (a path or a name on PATH); otherwise opens
  // it like ShellOpen, Arguments unused. True when started or handed over.
  static bool ShellExec(const QString &FilePath, const QStringList &Arguments);
  // Opens a document, folder or address with the user's preferred program. False for a missing file.
  static bool ShellOpen(const QString &FilePath);
  // Shows FilePath selected in its folder in the file manager. False for a missing file.
  static bool ShellExplore(const QString &FilePath);

  // Files and folders.
  // Deletes the folder with everything in it, permanently: the folder the system names, ".." taken after the
  // links before it. Refuses an empty, relative or root path and anything that is not a folder; a link to a
  // folder loses only the link.
  static bool DeleteDirectory(const QString &DirPath);
  // Makes ToDirPath a copy of FromDirPath, merging into it when it exists and replacing files of the
  // same name. Refuses a destination inside the source.
  static bool CopyDirectory(const QString &FromDirPath, const QString &ToDirPath);
  // FileName joined to BaseDir when relative, then with "." and ".." resolved.
  static QString ExpandFileNameRelBaseDir(const QString &FileName, const QString &BaseDir);
  // The absolute folder above Path.
  static QString GetParentDirPath(const QString &Path);

  // Special folders. A folder the system does not give comes back as a lone "/".
  static QString GetUserDesktopDirPath();
  static QString GetUserDocumentsDirPath();
  static QString GetUserAppDataDirPath();
  static QString GetLocalAppDataDirPath();
  static QString GetTempDirPath();

  // System.
  // Asks the system to log off, restart or shut down as the Exit* flags in RebootParam say. True when
  // it accepted; otherwise ErrorText (when given) says why.
  static bool ExitWindows(int RebootParam, QString *ErrorText = nullptr);
  // One line per network adapter with a hardware address: a type letter, a comma and the address.
  static QStringList GetMacAddresses();
  // The adapter line for a type letter ("E" Ethernet, "W" wireless, "U" other) and a hardware address
  // (its first 6 bytes, zeros when shorter); empty when the address is all zero.
  static QString FormatMacAddressLine(QChar TypeLetter, const QByteArray &Address);
  // The captions of the top-level windows that are not blank, unchanged.
  static QStringList GetWindowsCaptions();
  // True when the web engine's host module exists at EdgeLoaderDllPath and loads.
  static bool CheckEdgeIsInstalled(const QString &EdgeLoaderDllPath);
};

} // namespace vantorel
