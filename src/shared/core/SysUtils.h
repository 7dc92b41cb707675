#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <tl/expected.hpp>

class QFont;
class QObject;
class QImage;

namespace vantorel {

// Operating-system helpers shared by every program. Class methods only; folder results end in "/".
// Programs are started with an argument list, never through a formatted command line.
//
// One convention for what a helper gives back:
// - A result is a plain value: a path, a list, a count, a size, or the bool of a question (IsValidFilePath,
//   CheckEdgeIsInstalled).
// - An operation that can fail gives tl::expected<T, QString>: its value (void when there is none), or why it
//   failed, in English, naming the file or program concerned where there is one. No out-parameters, no exceptions.
// - Kept as the system defines them, because callers rely on them as they are: the bool of the shell and file
//   operations (ShellExec, ShellOpen, ShellExplore, DeleteDirectory, CopyDirectory, CopyFile; the script bridge
//   replies with it), 0 from ExecAndWait and ShellExecAsAdminAndWait for a program that cannot start, nothing from
//   ExecCmd, an empty text from GetDosOutput, -1 from GetSizeOfFile for nothing found. PressKey stays a bool too:
//   the keyboard layer beneath it tells no reason.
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
  // Runs Program in a process group of its own, sharing this program's console; waits for it when Wait. A failure
  // to start is silent.
  static void ExecCmd(const QString &Program, const QStringList &Arguments, bool Wait);
  // What becomes of the output of a program RunAndWait starts: thrown away (no input either), kept (standard
  // output and error as written, no input), or shared with this program's console.
  enum class TProgramOutput { Discarded, Kept, Shared };
  // How a program ended: its exit code (128 + the signal when it crashed) and the output it wrote, when kept.
  struct TProgramEnd {
    int ExitCode = 0;
    QByteArray Output;
  };
  // Runs Program and waits for it. Unlike ExecAndWait, a program that could not be started is told apart: then
  // the reason, with the program's path.
  static tl::expected<TProgramEnd, QString> RunAndWait(const QString &Program, const QStringList &Arguments,
                                                       TProgramOutput Output);
  // Runs Program elevated and waits while the application keeps processing its events. The exit
  // code, 0 when it could not be started or the user declined, StillActive when the application quit first.
  static int ShellExecAsAdminAndWait(const QString &FilePath, const QStringList &Params);
  // Runs CommandLine through /bin/sh with no input; everything it writes to standard output and
  // standard error, in the order written. Empty when it could not be started.
  static QString GetDosOutput(const QString &CommandLine, const QString &WorkingDir);
  // Starts this program's own file anew, then asks the application to quit; it keeps running when the new
  // copy could not be started, and says so.
  static tl::expected<void, QString> RestartApplication();

  // Shell.
  // Starts FilePath with Arguments when it is a program (a path or a name on PATH); otherwise opens
  // it like ShellOpen, Arguments unused. True when started or handed over.
  static bool ShellExec(const QString &FilePath, const QStringList &Arguments);
  // Opens a document, folder or address with the user's preferred program. False for a missing file.
  static bool ShellOpen(const QString &FilePath);
  // The same, telling Done afterwards whether the desktop opened it, or why not (at once for a missing file);
  // Done is not called once Context is gone.
  using TShellOpenDone = std::function<void(const tl::expected<void, QString> &Opened)>;
  static void ShellOpen(const QString &FilePath, QObject *Context, TShellOpenDone Done);
  // Shows FilePath selected in its folder in the file manager. False for a missing file.
  static bool ShellExplore(const QString &FilePath);
  // Opens FilePath in the desktop's simple paint program when one is installed; why not otherwise.
  static tl::expected<void, QString> EditWithMSPaint(const QString &FilePath);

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
  // Copies one file so that ToPath is the whole copy or stays as it was, replacing a file of that name; into
  // ToPath when it is a folder. Refuses a folder as the source.
  static bool CopyFile(const QString &FromPath, const QString &ToPath);
  // The full paths of the entries directly in RootDir (hidden ones too) whose names match FileMask: first
  // the folders, only when IncludeDirs, then the files, each by name. Empty when RootDir is no folder.
  static QStringList GetDirectoryFiles(const QString &RootDir, bool IncludeDirs, const QString &FileMask);
  // The bytes of the files directly in DirPath; folders count nothing, with IncludeSubdirs or without.
  static qint64 GetSizeOfDir(const QString &DirPath, bool IncludeSubdirs);
  // The size of the file, or when there is none of that name and the name holds "*" or "?", of the first
  // entry that GetDirectoryFiles lists for the mask (folders first). A folder counts 0; -1 when nothing is found.
  static qint64 GetSizeOfFile(const QString &FilePath);
  // Folders directly in DirPath (hidden ones and links to folders too); 0 when it does not exist.
  static int GetSubdirectoriesCount(const QString &DirPath);
  // Whether the two files were last written within a millisecond of each other; why not, when a time cannot be read.
  static tl::expected<bool, QString> FilesHaveSameDateTime(const QString &File1Path, const QString &File2Path);
  // What a symbolic link points to (absolute), the address of a desktop entry of type Link (a local file as
  // a path) or the program of one of type Application (looked up on PATH when a bare name). Empty otherwise.
  static QString GetLnkFilePath(const QString &LnkFilePath);
  // Whether this system takes FileName as a path: not empty, no NUL, every name and the whole within the
  // system's byte limits, nothing that file names cannot encode. Whether it exists does not matter.
  static bool IsValidFilePath(const QString &FileName);
  // Takes a leading UTF-8 byte-order mark off the file, rewriting it whole. Done when the file has none now (a
  // file too short for one is left as it is); why not when it cannot be read or rewritten.
  static tl::expected<void, QString> RemoveUTFBoomFromFile(const QString &FilePath);

  // Special folders. A folder the system does not give comes back as a lone "/".
  static QString GetUserDesktopDirPath();
  static QString GetUserDocumentsDirPath();
  static QString GetUserAppDataDirPath();
  static QString GetLocalAppDataDirPath();
  static QString GetTempDirPath();
  // Where add-on programs are installed for every user.
  static QString GetProgramFilesDirPath();
  // Where the system keeps the launchers of its installed applications.
  static QString GetSystemAppsDirPath();

  // System.
  // Asks the system to log off, restart or shut down as the Exit* flags in RebootParam say. Done when it
  // accepted; otherwise why not, as the system said it.
  static tl::expected<void, QString> ExitWindows(int RebootParam);
  // One line per network adapter with a hardware address: a type letter, a comma and the address.
  static QStringList GetMacAddresses();
  // The adapter line for a type letter ("E" Ethernet, "W" wireless, "U" other) and a hardware address
  // (its first 6 bytes, zeros when shorter); empty when the address is all zero.
  static QString FormatMacAddressLine(QChar TypeLetter, const QByteArray &Address);
  // The captions of the top-level windows that are not blank, unchanged.
  static QStringList GetWindowsCaptions();
  // True when the web engine's host module exists at EdgeLoaderDllPath and loads.
  static bool CheckEdgeIsInstalled(const QString &EdgeLoaderDllPath);
  // Presses and releases the key that a virtual-key code of the system names, in whatever window has the
  // keyboard. False without an X display or for a code that names no key of this keyboard.
  static bool PressKey(int VirtualKey);
  // The width in pixels of Str drawn in AFont on the screen; 0 in a program without a graphical application.
  static int TrueFontWidth(const QFont &AFont, const QString &Str);
  // The largest image of the first icon of a program or library (from its resources) or of an icon file; why
  // not when FilePath has none.
  static tl::expected<QImage, QString> ExtractExeIcon(const QString &FilePath);
  // A size as "1.5 KB": GB, MB and KB above 1024 of them, else bytes; up to two decimals, no zeros after the
  // last significant one, none before the separator (the locale's): 0 gives " bytes".
  static QString FormatByteSize(qint64 Bytes);
};

} // namespace vantorel
