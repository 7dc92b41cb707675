/*
 * Implements the TSysUtils helpers on top of Qt, std::filesystem and the platform layer. The
 * process helpers set a QProcess's streams through ConnectChannels, start it with an argument list
 * and turn a crash into 128 plus the signal through ExitCodeOf. The elevated run waits in a local
 * event loop, so the application keeps handling its events meanwhile. The shell helpers work out a
 * target (ProgramPath, ShellOpenTarget) and hand it to the desktop shell. The path helpers clean a
 * path as text (CanonicalForm) or through the file system (SystemNamedPath), and file copies and
 * rewrites all go through WriteRestWhole; the helpers keep no state of their own.
 */
#include "shared/core/SysUtils.h"

#include "shared/core/DesktopEntry.h"
#include "shared/core/FileMask.h"
#include "shared/exe/IconImages.h"

#include "platform/DesktopShell.h"
#include "platform/Elevation.h"
#include "platform/KeyboardInput.h"
#include "platform/SessionControl.h"
#include "platform/WholeFile.h"
#include "platform/WindowList.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLibrary>
#include <QLocale>
#include <QNetworkInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace vantorel {

namespace {

// Appends "/" only when it is missing, so "/tmp" and "/tmp/" both give "/tmp/". An empty path
// gives "/", which is how a special folder the system does not give comes back as a lone "/".
QString WithTrailingSlash(const QString &path) {
  return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QString GetSpecialFolderPath(QStandardPaths::StandardLocation location) {
  return WithTrailingSlash(QStandardPaths::writableLocation(location));
}

// "." and ".." resolved; ".." above the root stays at the root; a trailing "/" is kept.
QString CanonicalForm(const QString &path) {
  // cleanPath collapses "a/./b/../c" to "a/c" and drops a trailing slash, which the last line puts
  // back from the input. The loop strips each "/.." left above the root: "/../../etc" loses three
  // characters twice and becomes "/etc", and "/.." alone becomes empty and then "/".
  QString clean = QDir::cleanPath(path);
  if (clean.startsWith(QLatin1Char('/'))) {
    while (clean == QLatin1String("/..") || clean.startsWith(QLatin1String("/../")))
      clean.remove(0, 3);
    if (clean.isEmpty())
      clean = QStringLiteral("/");
  }
  // The trailing slash comes back only when the input had one and the clean form is not empty:
  // "a/b/./" gives "a/b/", and "" stays "".
  return path.endsWith(QLatin1Char('/')) && !clean.isEmpty() ? WithTrailingSlash(clean) : clean;
}

// The path the system names with an absolute path: ".." is taken after the links before it, as the system takes it,
// not as text ("link/../x" is the x beside the link's target). Only the last part stays unresolved, so a link there
// is named itself. Empty when a folder on the way does not exist.
QString SystemNamedPath(const QString &path) {
  QString trimmed = path;
  // A lone "/" is kept, so "/a/b//" becomes "/a/b" and its last part is a real name.
  while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
    trimmed.chop(1);
  const qsizetype slash = trimmed.lastIndexOf(QLatin1Char('/'));
  const QString name = trimmed.mid(slash + 1);
  // An empty, "." or ".." last part has no name to leave unresolved, so the whole path is
  // resolved; canonicalFilePath is empty when the path does not exist.
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
    return QFileInfo(trimmed).canonicalFilePath();
  // Only the parent goes through the links: with "/home/u/link/../x" and link pointing to /data/a,
  // the parent resolves to "/data" and the result is "/data/x". A slash at 0 means the name sits
  // directly under the root.
  const QString parent = QFileInfo(slash == 0 ? QStringLiteral("/") : trimmed.left(slash)).canonicalFilePath();
  if (parent.isEmpty())
    return QString();
  return WithTrailingSlash(parent) + name;
}

// absoluteFilePath joins a relative path to the current folder without touching links;
// CanonicalForm then resolves "." and ".." as text.
QString AbsoluteCanonicalForm(const QString &path) { return CanonicalForm(QFileInfo(path).absoluteFilePath()); }

// A path or a bare name on PATH that names a program; empty otherwise.
QString ProgramPath(const QString &filePath) {
  // A bare name that is no entry in the current folder is looked up on PATH, giving empty when it
  // is not there.
  if (!filePath.contains(QLatin1Char('/')) && !QFileInfo::exists(filePath))
    return QStandardPaths::findExecutable(filePath);
  const QFileInfo info(filePath);
  // Only a regular executable file counts; a folder, though it has the execute bit, gives empty,
  // so ShellExec opens it instead.
  return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
}

bool IsUrl(const QString &target) {
  // Two letters at least, so that nothing that looks like a drive letter counts as a scheme.
  return !target.startsWith(QLatin1Char('/')) && QUrl(target).scheme().size() > 1;
}

int ExitCodeOf(const QProcess &process) {
  // Qt reports the signal number as the exit code of a crashed process; a shell's convention keeps
  // a crash from reading as success.
  return process.exitStatus() == QProcess::CrashExit ? 128 + process.exitCode() : process.exitCode();
}

// Waits for the process while the application goes on handling its events; false when the
// application began to quit first.
bool WaitProcessingEvents(QProcess &process) {
  // Without an application object there is no event loop to run, so this blocks until the process
  // ends.
  if (!QCoreApplication::instance())
    return process.waitForFinished(-1);
  QEventLoop loop;
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
  // Entering the loop only while the process runs keeps exec from waiting for a finished signal
  // that has already gone by. Either the process ending or the application beginning to quit ends
  // the loop, and the state then tells which came first.
  if (process.state() != QProcess::NotRunning)
    loop.exec();
  return process.state() == QProcess::NotRunning;
}

// Writes what is left of source, from where it stands, so that the target is either complete or left as it was.
tl::expected<void, QString> WriteRestWhole(QFile &source, const QString &toPath) {
  // Reads from the source's current position in 1 MiB chunks. An empty chunk before the end is a
  // read failure, and a short write is a write failure. The lambda's failure is what Write
  // reports, and its Reason is wrapped with the target path below.
  const auto copy = [&source](QIODevice &target) -> tl::expected<void, QString> {
    constexpr qint64 chunkSize = 1 << 20;
    while (!source.atEnd()) {
      const QByteArray chunk = source.read(chunkSize);
      if (chunk.isEmpty())
        return tl::make_unexpected(source.errorString());
      if (target.write(chunk) != chunk.size())
        return tl::make_unexpected(target.errorString());
    }
    return {};
  };
  if (const auto written = platform::TWholeFile::Write(toPath, copy); !written)
    return tl::make_unexpected(QStringLiteral("\"%1\" cannot be written: %2").arg(toPath, written.error().Reason));
  return {};
}

// Copies a file so that the target is either the complete new copy or left as it was.
bool CopyFileWhole(const QString &fromPath, const QString &toPath) {
  QFile source(fromPath);
  // The steps run in order and stop at the first failure: the permissions are copied only once the
  // content has been written whole.
  return source.open(QIODevice::ReadOnly) && WriteRestWhole(source, toPath).has_value() &&
         QFile::setPermissions(toPath, source.permissions());
}

// What the file search reports for an entry: folders and other non-files have no size.
qint64 EntrySize(const QFileInfo &entry) { return entry.isFile() ? entry.size() : 0; }

bool HasWildcards(const QString &name) { return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')); }

tl::expected<std::filesystem::file_time_type, QString> LastWriteTime(const QString &path) {
  // The error_code overload reports a missing or unreadable file as a message instead of throwing.
  // encodeName gives the bytes of the name as the system encodes file names.
  std::error_code error;
  const auto time = std::filesystem::last_write_time(QFile::encodeName(path).toStdString(), error);
  if (error)
    return tl::make_unexpected(path + QLatin1String(": ") + QString::fromLocal8Bit(error.message()));
  return time;
}

// A path with a slash is returned as written even when it does not exist. A bare name not found on
// PATH also comes back unchanged, so the caller still sees what the entry named.
QString ExistingOrBareProgram(const QString &program) {
  if (program.contains(QLatin1Char('/')))
    return program;
  const QString found = QStandardPaths::findExecutable(program);
  return found.isEmpty() ? program : found;
}

// Simple raster editors as desktops ship them; the first one installed is the desktop's paint program.
const char *const PaintPrograms[] = {"kolourpaint", "drawing", "mtpaint", "pinta"};

// A number as the digit pattern "#.##" prints it: up to two decimals, trailing zeros dropped, and nothing at all
// for zero. The separator is the locale's.
QString FormatHashDotHashHash(double value) {
  // QString::number always writes "." followed by two digits. The "." stops the loop before it
  // reaches the zeros of the whole part: 1.5 gives "1.50" and then "1.5", and 10 gives "10.00",
  // "10." and then "10". 0.004 gives "0.00", then "0", and so returns empty.
  QString text = QString::number(value, 'f', 2);
  while (text.endsWith(QLatin1Char('0')))
    text.chop(1);
  if (text.endsWith(QLatin1Char('.')))
    text.chop(1);
  if (text == QLatin1String("0"))
    return {};
  return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

// Loopback, virtual and every other adapter type share the letter "U".
QChar AdapterTypeLetter(QNetworkInterface::InterfaceType type) {
  switch (type) {
  case QNetworkInterface::Ethernet: return QLatin1Char('E');
  case QNetworkInterface::Wifi: return QLatin1Char('W');
  default: return QLatin1Char('U');
  }
}

// Reboot wins over shutdown and power-off, and ExitForce plays no part in the choice. So 4 logs
// off, 6 reboots and 5 powers off.
platform::TSessionEnd SessionEndFor(int rebootParam) {
  if (rebootParam & TSysUtils::ExitReboot)
    return platform::TSessionEnd::Reboot;
  if (rebootParam & (TSysUtils::ExitShutDown | TSysUtils::ExitPowerOff))
    return platform::TSessionEnd::PowerOff;
  return platform::TSessionEnd::LogOff;
}

// Discarded points all three streams at the null device, so the child neither reads this program's
// input nor fills a pipe that nobody reads. Kept merges the output into one stream in the order
// written, and its null input makes a program that reads get end of file. Shared forwards the
// streams to this program's own console and input.
void ConnectChannels(QProcess &process, TSysUtils::TProgramOutput output) {
  switch (output) {
  case TSysUtils::TProgramOutput::Discarded:
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setStandardInputFile(QProcess::nullDevice());
    break;
  case TSysUtils::TProgramOutput::Kept:
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    break;
  case TSysUtils::TProgramOutput::Shared:
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    break;
  }
}

} // namespace

// value_or turns a program that could not be started into the exit code 0 of a default
// TProgramEnd.
int TSysUtils::ExecAndWait(const QString &Program, const QStringList &Arguments) {
  return RunAndWait(Program, Arguments, TProgramOutput::Discarded).value_or(TProgramEnd()).ExitCode;
}

void TSysUtils::ExecCmd(const QString &Program, const QStringList &Arguments, bool Wait) {
  QProcess process;
  process.setProgram(Program);
  process.setArguments(Arguments);
  // A group of its own: a Ctrl+C in this program's terminal, or a signal to this program's group, is not its.
  process.setChildProcessModifier([] { ::setpgid(0, 0); });
  // A detached program is neither waited for nor checked: nothing tells whether it started.
  if (!Wait) {
    process.startDetached();
    return;
  }
  ConnectChannels(process, TProgramOutput::Shared);
  process.start();
  // The wait for the end happens only after a successful start, so a failure to start returns at
  // once.
  if (process.waitForStarted(-1))
    process.waitForFinished(-1);
}

tl::expected<TSysUtils::TProgramEnd, QString>
TSysUtils::RunAndWait(const QString &Program, const QStringList &Arguments, TProgramOutput Output) {
  // Blocks the calling thread with no timeout (-1) and processes no events meanwhile.
  QProcess process;
  ConnectChannels(process, Output);
  process.start(Program, Arguments);
  if (!process.waitForStarted(-1))
    return tl::make_unexpected(QStringLiteral("\"%1\": %2").arg(Program, process.errorString()));
  process.waitForFinished(-1);
  // Output is read only in Kept mode, because the other modes send the streams elsewhere; the
  // whole output is held in memory until the program ends.
  return TProgramEnd{ExitCodeOf(process), Output == TProgramOutput::Kept ? process.readAll() : QByteArray()};
}

int TSysUtils::ShellExecAsAdminAndWait(const QString &FilePath, const QStringList &Params) {
  // The elevation layer wraps FilePath and Params in its own command. Refused reads from the
  // wrapper's exit code whether the user declined, and that reads as 0, like a failure to start.
  const platform::TElevation &elevation = platform::TElevation::Current();
  const platform::TCommand command = elevation.ElevatedCommand(FilePath, Params);
  QProcess process;
  process.setStandardInputFile(QProcess::nullDevice());
  process.start(command.Program, command.Arguments);
  if (!process.waitForStarted(-1))
    return 0;
  if (!WaitProcessingEvents(process))
    return StillActive;
  const int exitCode = ExitCodeOf(process);
  return elevation.Refused(exitCode) ? 0 : exitCode;
}

// CommandLine goes to the shell as it is, so its quoting is the caller's. An empty WorkingDir
// keeps this program's current folder.
QString TSysUtils::GetDosOutput(const QString &CommandLine, const QString &WorkingDir) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.setStandardInputFile(QProcess::nullDevice());
  if (!WorkingDir.isEmpty())
    process.setWorkingDirectory(WorkingDir);
  process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), CommandLine});
  if (!process.waitForStarted(-1))
    return {};
  process.waitForFinished(-1);
  // Decoded once, so that no character is split between two reads.
  return QString::fromLocal8Bit(process.readAll());
}

// Quits only after the new copy has started, so a failure leaves this one running. The new copy
// gets no arguments.
tl::expected<void, QString> TSysUtils::RestartApplication() {
  if (!QCoreApplication::instance())
    return tl::make_unexpected(QStringLiteral("There is no application to restart."));
  const QString program = QCoreApplication::applicationFilePath();
  if (!ShellExec(program, {}))
    return tl::make_unexpected(QStringLiteral("\"%1\" could not be started again.").arg(program));
  QCoreApplication::quit();
  return {};
}

bool TSysUtils::ShellExec(const QString &FilePath, const QStringList &Arguments) {
  // Anything that is not a runnable file goes to the desktop opener, a missing path included, and
  // then fails there.
  const QString program = ProgramPath(FilePath);
  if (program.isEmpty())
    return ShellOpen(FilePath);
  return QProcess::startDetached(program, Arguments);
}

namespace {

// What the desktop's opener is given for FilePath; empty for nothing to open. Absolute: a relative name that
// begins with "-" would read as an option of the opener.
QString ShellOpenTarget(const QString &FilePath) {
  // An address is passed on as written. An existing file is made absolute, so "-x.txt" becomes for
  // instance "/home/u/-x.txt". A missing file gives empty.
  if (FilePath.isEmpty() || IsUrl(FilePath))
    return FilePath;
  const QFileInfo file(FilePath);
  return file.exists() ? file.absoluteFilePath() : QString();
}

} // namespace

bool TSysUtils::ShellOpen(const QString &FilePath) {
  const QString target = ShellOpenTarget(FilePath);
  return !target.isEmpty() && platform::TDesktopShell::Current().Open(target);
}

// For a missing file, Done is called before this returns; otherwise it is called later, from the
// desktop shell's report. The target is captured by value, so the message still names it when the
// report arrives.
void TSysUtils::ShellOpen(const QString &FilePath, QObject *Context, TShellOpenDone Done) {
  const QString target = ShellOpenTarget(FilePath);
  if (target.isEmpty()) {
    Done(tl::make_unexpected(QStringLiteral("\"%1\" does not exist.").arg(FilePath)));
    return;
  }
  platform::TDesktopShell::Current().OpenAndReport(target, Context, [target, Done = std::move(Done)](bool opened) {
    if (opened)
      Done({});
    else
      Done(tl::make_unexpected(QStringLiteral("No program of the desktop opens \"%1\".").arg(target)));
  });
}

bool TSysUtils::ShellExplore(const QString &FilePath) {
  if (FilePath.isEmpty() || !QFileInfo::exists(FilePath))
    return false;
  // Resolved by the file system: "link/.." is the link target's parent, not the folder holding the link.
  return platform::TDesktopShell::Current().ShowItem(QFileInfo(FilePath).canonicalFilePath());
}

tl::expected<void, QString> TSysUtils::EditWithMSPaint(const QString &FilePath) {
  // The order of PaintPrograms decides the choice. The first one found is started, and a failure
  // to start returns at once without trying the next.
  for (const char *name : PaintPrograms) {
    const QString program = QStandardPaths::findExecutable(QLatin1String(name));
    if (program.isEmpty())
      continue;
    if (!ShellExec(program, {FilePath}))
      return tl::make_unexpected(QStringLiteral("\"%1\" could not be started.").arg(program));
    return {};
  }
  return tl::make_unexpected(QStringLiteral("No paint program is installed."));
}

bool TSysUtils::DeleteDirectory(const QString &DirPath) {
  // A relative path is refused, so the current folder never decides what is deleted.
  if (DirPath.isEmpty() || QDir::isRelativePath(DirPath))
    return false;
  const QString path = SystemNamedPath(DirPath);
  // The root is refused however it is written: "/tmp/.." resolves to "/" and is refused as well.
  if (path.isEmpty() || path == QLatin1String("/"))
    return false;
  const QFileInfo info(path);
  // The last part was left unresolved, so a link there is seen as itself, and only the link is
  // removed.
  if (info.isSymLink())
    return QFile::remove(path);
  if (!info.isDir())
    return false;
  // Links inside go, never followed. The toolkit's own recursive removal makes writable what it fails to remove,
  // through a link too, which would change a file outside the folder.
  std::error_code error;
  // The error_code overload reports a failure instead of throwing; the result is its absence.
  std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(path).toStdString()), error);
  return !error;
}

bool TSysUtils::CopyDirectory(const QString &FromDirPath, const QString &ToDirPath) {
  if (FromDirPath.isEmpty() || ToDirPath.isEmpty())
    return false;
  // Both paths are made absolute and cleaned as text, and each ends in "/" so the prefix test
  // compares whole names. Copying /a/b to /a/bc is allowed; copying /a/b to /a/b/c, or to /a/b
  // itself, is refused.
  const QString from = WithTrailingSlash(AbsoluteCanonicalForm(FromDirPath));
  const QString to = WithTrailingSlash(AbsoluteCanonicalForm(ToDirPath));
  // mkpath creates the destination with its missing parents and is true when it already exists.
  if (!QFileInfo(from).isDir() || to.startsWith(from) || !QDir().mkpath(to))
    return false;
  QDirIterator entries(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
  while (entries.hasNext()) {
    const QString source = entries.next();
    // The source's path below from is kept: from "/s/" and source "/s/x/y.txt" give "x/y.txt"
    // under to.
    const QString target = to + source.mid(from.size());
    // QFileInfo follows links, so a link to a file is copied as the file's content. A link to a
    // folder becomes an empty folder, because the iterator does not descend through links.
    const bool copied = entries.fileInfo().isDir() ? QDir().mkpath(target) : CopyFileWhole(source, target);
    // The first failure ends the copy; whatever was copied before it stays.
    if (!copied)
      return false;
  }
  return true;
}

QString TSysUtils::ExpandFileNameRelBaseDir(const QString &FileName, const QString &BaseDir) {
  // An absolute FileName ignores BaseDir, and with an empty BaseDir a relative name stays
  // relative. ("../x", "/a/b") gives "/a/b/../x", then "/a/x".
  const bool joinBase = QDir::isRelativePath(FileName) && !BaseDir.isEmpty();
  return CanonicalForm(joinBase ? WithTrailingSlash(BaseDir) + FileName : FileName);
}

QString TSysUtils::GetParentDirPath(const QString &Path) {
  // "/a/b" and "/a/b/" both give "/a/" (cleanPath collapses the doubled slash). "/" gives "//..",
  // then "/..", then "/". A relative Path is taken from the current folder.
  return WithTrailingSlash(AbsoluteCanonicalForm(Path + QLatin1String("/..")));
}

bool TSysUtils::CopyFile(const QString &FromPath, const QString &ToPath) {
  const QFileInfo source(FromPath);
  if (FromPath.isEmpty() || ToPath.isEmpty() || !source.isFile())
    return false;
  // An existing folder at ToPath receives the file under its own name; otherwise ToPath is the
  // file's name and is replaced when present.
  const QString target = QFileInfo(ToPath).isDir() ? WithTrailingSlash(ToPath) + source.fileName() : ToPath;
  return CopyFileWhole(FromPath, target);
}

QStringList TSysUtils::GetDirectoryFiles(const QString &RootDir, bool IncludeDirs, const QString &FileMask) {
  if (RootDir.isEmpty() || !QFileInfo(RootDir).isDir())
    return {};
  const QDir root(RootDir);
  const TFileMask mask(FileMask, FileSearchMaskRules);
  QStringList paths;
  const auto addMatching = [&](QDir::Filters kind) {
    // The mask is tested against bare names. Each group is sorted by name with letter case
    // ignored, and the folders, when asked for, come before all files rather than merged with
    // them.
    for (const QString &name :
         root.entryList(kind | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase))
      if (mask.Matches(name))
        paths << WithTrailingSlash(RootDir) + name;
  };
  if (IncludeDirs)
    addMatching(QDir::Dirs);
  // Sockets, pipes and dangling links are files here: they are no folders.
  addMatching(QDir::Files | QDir::System);
  return paths;
}

qint64 TSysUtils::GetSizeOfDir(const QString &DirPath, bool IncludeSubdirs) {
  qint64 total = 0;
  // With IncludeSubdirs the folders are listed too, but EntrySize counts them 0, so the total is
  // the same either way.
  for (const QString &entry : GetDirectoryFiles(DirPath, IncludeSubdirs, QStringLiteral("*.*")))
    total += EntrySize(QFileInfo(entry));
  return total;
}

qint64 TSysUtils::GetSizeOfFile(const QString &FilePath) {
  const QFileInfo info(FilePath);
  // exists() follows links, so a dangling link is caught by isSymLink; it counts 0, as it is no
  // file.
  if (info.exists() || info.isSymLink())
    return EntrySize(info);
  if (!HasWildcards(info.fileName()))
    return -1;
  // Folders are included and listed first, so a folder that matches gives 0 ahead of any matching
  // file.
  const QStringList matches = GetDirectoryFiles(info.path(), true, info.fileName());
  return matches.isEmpty() ? -1 : EntrySize(QFileInfo(matches.first()));
}

int TSysUtils::GetSubdirectoriesCount(const QString &DirPath) {
  if (DirPath.isEmpty() || !QFileInfo(DirPath).isDir())
    return 0;
  // Links to folders count, as Dirs lists them; "." and ".." do not.
  return int(QDir(DirPath).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).size());
}

tl::expected<bool, QString> TSysUtils::FilesHaveSameDateTime(const QString &File1Path, const QString &File2Path) {
  const auto first = LastWriteTime(File1Path);
  if (!first)
    return tl::make_unexpected(first.error());
  const auto second = LastWriteTime(File2Path);
  if (!second)
    return tl::make_unexpected(second.error());
  // The smaller time is taken from the larger, so the gap is never negative: 0.4 ms apart counts
  // as the same time, 1 ms apart does not.
  const auto apart = *first > *second ? *first - *second : *second - *first;
  return apart < std::chrono::milliseconds(1);
}

QString TSysUtils::GetLnkFilePath(const QString &LnkFilePath) {
  const QFileInfo info(LnkFilePath);
  if (info.isSymLink())
    return info.symLinkTarget();
  // Anything that is not a link is tried as a desktop entry; a file that does not load as one
  // gives empty.
  const auto entry = TDesktopEntry::Load(LnkFilePath);
  if (!entry)
    return {};
  const QString type = entry->Value(QStringLiteral("Type"));
  if (type == QLatin1String("Link")) {
    const QString address = entry->Value(QStringLiteral("URL"));
    const QUrl url(address);
    return url.isLocalFile() ? url.toLocalFile() : address;
  }
  if (type == QLatin1String("Application"))
    return ExistingOrBareProgram(entry->ExecProgram());
  return {};
}

bool TSysUtils::IsValidFilePath(const QString &FileName) {
  // The system ends a path at its first NUL, so a name holding one would name something else.
  if (FileName.isEmpty() || FileName.contains(QChar(0)))
    return false;
  const QByteArray encoded = QFile::encodeName(FileName);
  // PATH_MAX counts the terminating zero.
  if (QFile::decodeName(encoded) != FileName || encoded.size() >= PATH_MAX)
    return false;
  // Empty parts from "//" or a leading "/" have size 0 and pass.
  const QList<QByteArray> names = encoded.split('/');
  return std::all_of(names.cbegin(), names.cend(), [](const QByteArray &name) { return name.size() <= NAME_MAX; });
}

tl::expected<void, QString> TSysUtils::RemoveUTFBoomFromFile(const QString &FilePath) {
  QFile file(FilePath);
  if (!file.open(QIODevice::ReadOnly))
    return tl::make_unexpected(QStringLiteral("\"%1\" cannot be read: %2").arg(FilePath, file.errorString()));
  // peek does not move the position. A file shorter than 3 bytes never equals the mark, so it is
  // left as it is.
  if (file.peek(3) != QByteArrayLiteral("\xEF\xBB\xBF"))
    return {};
  // The rest is copied from just past the mark back over the same path.
  if (!file.seek(3))
    return tl::make_unexpected(QStringLiteral("\"%1\" cannot be read: %2").arg(FilePath, file.errorString()));
  return WriteRestWhole(file, FilePath);
}

QString TSysUtils::GetUserDesktopDirPath() { return GetSpecialFolderPath(QStandardPaths::DesktopLocation); }

// Falls back to the home folder: a user without a documents folder still gets a user folder of their own.
QString TSysUtils::GetUserDocumentsDirPath() {
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents.isEmpty())
    documents = QDir::homePath();
  return WithTrailingSlash(documents);
}

QString TSysUtils::GetUserAppDataDirPath() { return GetSpecialFolderPath(QStandardPaths::GenericConfigLocation); }

QString TSysUtils::GetLocalAppDataDirPath() { return GetSpecialFolderPath(QStandardPaths::GenericDataLocation); }

QString TSysUtils::GetTempDirPath() {
  const QString temp = QDir::tempPath();
  // A temporary folder reached through a link is named by its target; when it cannot be resolved,
  // the unresolved name is used.
  const QString canonical = QFileInfo(temp).canonicalFilePath();
  return WithTrailingSlash(canonical.isEmpty() ? temp : canonical);
}

QString TSysUtils::GetProgramFilesDirPath() { return QStringLiteral("/opt/"); }

QString TSysUtils::GetSystemAppsDirPath() { return QStringLiteral("/usr/share/applications/"); }

tl::expected<void, QString> TSysUtils::ExitWindows(int RebootParam) {
  QString error;
  // EndSession fills error with the reason when the system refuses.
  if (!platform::TSessionControl::Current().EndSession(SessionEndFor(RebootParam), error))
    return tl::make_unexpected(error);
  return {};
}

QStringList TSysUtils::GetMacAddresses() {
  QStringList lines;
  for (const QNetworkInterface &adapter : QNetworkInterface::allInterfaces()) {
    // "AA:BB:CC:DD:EE:FF" loses its colons and is decoded into six bytes. An adapter without an
    // address, such as loopback, gives no bytes, and its line is dropped below.
    const QByteArray address = QByteArray::fromHex(adapter.hardwareAddress().remove(QLatin1Char(':')).toLatin1());
    const QString line = FormatMacAddressLine(AdapterTypeLetter(adapter.type()), address);
    if (!line.isEmpty())
      lines << line;
  }
  return lines;
}

QString TSysUtils::FormatMacAddressLine(QChar TypeLetter, const QByteArray &Address) {
  // Four bytes 01 02 03 04 are padded to 01:02:03:04:00:00, eight bytes keep the first six, and no
  // bytes become six zeros, which give empty. toHex writes lowercase digits, as in
  // "E,01:02:03:04:00:00".
  QByteArray bytes = Address.left(6);
  bytes.append(6 - bytes.size(), '\0');
  if (bytes.count('\0') == 6)
    return {};
  return TypeLetter + QLatin1Char(',') + QString::fromLatin1(bytes.toHex(':'));
}

QStringList TSysUtils::GetWindowsCaptions() {
  QStringList captions;
  for (const QString &caption : platform::TopLevelWindowCaptions()) {
    // Blank means nothing but spaces and control characters.
    const bool blank = std::all_of(caption.cbegin(), caption.cend(), [](QChar ch) { return ch.unicode() <= 32; });
    if (!blank)
      captions << caption;
  }
  return captions;
}

bool TSysUtils::CheckEdgeIsInstalled(const QString &EdgeLoaderDllPath) {
  if (!QFileInfo(EdgeLoaderDllPath).isFile())
    return false;
  // The module is loaded only to prove that it loads, then unloaded. One that exists but fails to
  // load gives false.
  QLibrary loader(EdgeLoaderDllPath);
  if (!loader.load())
    return false;
  loader.unload();
  return true;
}

bool TSysUtils::PressKey(int VirtualKey) { return platform::PressVirtualKey(VirtualKey); }

int TSysUtils::TrueFontWidth(const QFont &AFont, const QString &Str) {
  // Fonts need the graphical application; the command-line compiler has none.
  if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
    return 0;
  return QFontMetrics(AFont).horizontalAdvance(Str);
}

tl::expected<QImage, QString> TSysUtils::ExtractExeIcon(const QString &FilePath) {
  QList<QImage> images = TIconImages::FromProgram(FilePath);
  if (images.isEmpty())
    images = TIconImages::FromIconFile(FilePath);
  if (images.isEmpty())
    return tl::make_unexpected(QStringLiteral("\"%1\" holds no icon.").arg(FilePath));
  // The area is computed in qint64, so width times height cannot overflow an int. Among images of
  // equal largest area, the first one wins.
  const auto area = [](const QImage &image) { return qint64(image.width()) * image.height(); };
  return *std::max_element(images.cbegin(), images.cend(),
                           [&](const QImage &a, const QImage &b) { return area(a) < area(b); });
}

QString TSysUtils::FormatByteSize(qint64 Bytes) {
  constexpr qint64 KB = 1024;
  constexpr qint64 MB = KB * 1024;
  constexpr qint64 GB = MB * 1024;
  // The comparisons are strict: exactly 1024 bytes gives "1024.00", then "1024", then "1024
  // bytes", while 1536 gives "1.5 KB".
  if (Bytes > GB)
    return FormatHashDotHashHash(double(Bytes) / GB) + QLatin1String(" GB");
  if (Bytes > MB)
    return FormatHashDotHashHash(double(Bytes) / MB) + QLatin1String(" MB");
  if (Bytes > KB)
    return FormatHashDotHashHash(double(Bytes) / KB) + QLatin1String(" KB");
  return FormatHashDotHashHash(double(Bytes)) + QLatin1String(" bytes");
}

} // namespace vantorel
