/*
 * Registers the project file type with the freedesktop desktop for the current user. It writes a
 * shared-MIME package, PNG icons in the hicolor theme, a hidden desktop entry that runs the
 * program with one file, and the default-application line in mimeapps.list. AssociateFileExt
 * writes these parts in that order and then reruns the database tools that are installed.
 * DeassociateFileExt removes them. IsAssociated checks all four parts. A part that fails only logs
 * a warning, and the remaining parts are still attempted.
 */
#include "ide/services/ExtensionAssociation.h"

#include "ide/services/MimeAppsList.h"
#include "platform/WholeFile.h"
#include "shared/core/DesktopEntry.h"
#include "shared/core/Product.h"
#include "shared/core/ProgramPaths.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>

namespace vantorel::ide {

namespace {

// The first size, 16, is the one IsAssociated checks to decide whether icons exist.
const QList<int> IconSizes{16, 24, 32, 48, 64, 128, 256};

// The icon name follows the type name, as the shared MIME database looks icons up by it.
QString IconName() { return QString(TExtensionAssociation::MimeType()).replace(QLatin1Char('/'), QLatin1Char('-')); }

// The trailing slash lets relative paths be appended directly.
QString DataHome() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/'); }

QByteArray ReadFile(const QString &path) {
  QFile file(path);
  // A missing or unreadable file reads as an empty array.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A part that cannot be written is skipped and the next one tried: a partial association is rewritten at the
// next start.
void WriteFile(const QString &path, const QByteArray &bytes) {
  // MakeFolders creates the missing parents, such as icons/hicolor/48x48/mimetypes.
  if (!platform::TWholeFile::Write(path, bytes, {.MakeFolders = true}))
    qWarning("The file association cannot write %s", qUtf8Printable(path));
}

// Desktop entry values escape these characters with a backslash.
QString EscapedValue(const QString &value) {
  // These are the escapes of desktop entry string values: "a\b" becomes "a\\b", and a newline
  // becomes "\n".
  QString escaped;
  for (const QChar ch : value) {
    switch (ch.unicode()) {
    case '\\': escaped += QStringLiteral("\\\\"); break;
    case '\n': escaped += QStringLiteral("\\n"); break;
    case '\r': escaped += QStringLiteral("\\r"); break;
    case '\t': escaped += QStringLiteral("\\t"); break;
    default: escaped += ch;
    }
  }
  return escaped;
}

// The Exec value that starts the program with one file: the path quoted as desktop entries require (a blank in
// an unquoted path would split it).
QString ExecLine(const QString &programPath) {
  QString quoted;
  for (const QChar ch : programPath) {
    if (ch == QLatin1Char('%'))
      quoted += QLatin1Char('%'); // a field code otherwise
    else if (QStringLiteral("\"`$\\").contains(ch))
      quoted += QLatin1Char('\\');
    quoted += ch;
  }
  // %f is the field code the desktop replaces with a single file path.
  return QLatin1Char('"') + quoted + QStringLiteral("\" %f");
}

void RunIfInstalled(const QString &tool, const QStringList &arguments) {
  // When the tool is not on PATH, the step is skipped.
  const QString program = QStandardPaths::findExecutable(tool);
  if (program.isEmpty())
    return;
  QProcess process;
  // The tool's errors go to the IDE's stderr, and its output is discarded.
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.setStandardOutputFile(QProcess::nullDevice());
  process.start(program, arguments);
  // A tool that has not finished after 30 seconds is killed, so the wait cannot last indefinitely.
  if (!process.waitForFinished(30000))
    process.kill();
}

} // namespace

QString TExtensionAssociation::MimePackagePath() {
  // update-mime-database compiles the packages kept in this folder.
  return DataHome() + QStringLiteral("mime/packages/KeldaneVantorelApp.xml");
}

QString TExtensionAssociation::DesktopEntryPath() { return DataHome() + QStringLiteral("applications/") + DesktopId(); }

QString TExtensionAssociation::MimeAppsListPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/mimeapps.list");
}

QString TExtensionAssociation::IconPath(int size) {
  // With size 48, the path is icons/hicolor/48x48/mimetypes/ followed by the type name with "/"
  // replaced by "-", plus ".png".
  return DataHome() + QStringLiteral("icons/hicolor/%1x%1/mimetypes/%2.png").arg(size).arg(IconName());
}

bool TExtensionAssociation::IsAssociated() {
  // The default counts only when it names this program's own desktop entry.
  return QFileInfo::exists(MimePackagePath()) && QFileInfo::exists(DesktopEntryPath()) &&
         QFileInfo::exists(IconPath(IconSizes.first())) &&
         TMimeAppsList::DefaultOf(ReadFile(MimeAppsListPath()), MimeType()) == DesktopId();
}

QString TExtensionAssociation::AssociatedProgram() {
  // A missing or unreadable entry yields an empty path.
  const std::optional<TDesktopEntry> entry = TDesktopEntry::Load(DesktopEntryPath());
  // "%%" is the entry's way of writing one "%".
  return entry ? entry->ExecProgram().replace(QStringLiteral("%%"), QStringLiteral("%")) : QString();
}

void TExtensionAssociation::AssociateFileExt(bool force) {
  // The association points at the executable that is running now.
  AssociateFileExt(force, QCoreApplication::applicationFilePath());
}

// The executable check uses the path read back from the entry. An empty path is never executable,
// so an entry that cannot be read gets rewritten.
void TExtensionAssociation::AssociateFileExt(bool force, const QString &programPath) {
  // An association whose program was removed would leave project files opening nothing.
  if (!force && IsAssociated() && QFileInfo(AssociatedProgram()).isExecutable())
    return;
  // The refresh comes last, so the database tools see every file already written.
  WriteMimePackage();
  WriteIcons();
  WriteDesktopEntry(programPath);
  WriteDefaultApplication(true);
  RefreshDatabases();
}

void TExtensionAssociation::DeassociateFileExt() {
  // The refresh runs after all removals, so the rebuilt caches no longer know the type.
  WriteDefaultApplication(false);
  QFile::remove(DesktopEntryPath());
  QFile::remove(MimePackagePath());
  RemoveIcons();
  RefreshDatabases();
}

void TExtensionAssociation::WriteMimePackage() {
  const QString package = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="%1">
    <comment>%2 app</comment>
    <icon name="%3"/>
    <glob pattern="*.vkr"/>
  </mime-type>
</mime-info>
)");
  // A single multi-argument arg call fills %1 to %3 in one pass, so a "%" in the product name is
  // not substituted again.
  WriteFile(MimePackagePath(), package.arg(MimeType(), TProduct::FullName(), IconName()).toUtf8());
}

// Each image of the projects icon at its own size; the sizes the icon lacks are scaled from its largest.
void TExtensionAssociation::WriteIcons() {
  QImageReader reader(TProgramPaths::GetProjectsIconFilePath());
  QImage largest;
  QMap<int, QImage> images;
  // Reads every image in the icon file until there are no more or one fails to decode. Images are
  // keyed by width, and the widest one is kept.
  for (bool more = true; more; more = reader.jumpToNextImage()) {
    const QImage image = reader.read();
    if (image.isNull())
      break;
    images.insert(image.width(), image);
    if (image.width() > largest.width())
      largest = image;
  }
  // When the icon file yields no image, no icons are written.
  if (largest.isNull())
    return;
  for (const int size : IconSizes) {
    // An image with the exact width is used as it is; otherwise the largest is scaled down. With
    // images of 16, 32 and 256, the sizes 24, 48, 64 and 128 come from the 256 image.
    const QImage image = images.value(size, largest.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    // The icon is encoded to PNG in memory and written whole.
    image.save(&png, "PNG");
    WriteFile(IconPath(size), png.data());
  }
}

void TExtensionAssociation::WriteDesktopEntry(const QString &programPath) {
  // NoDisplay keeps the entry out of menus; it exists only for the file type.
  const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nIcon=%3\nMimeType=%4;\n"
                                       "NoDisplay=true\nTerminal=false\n");
  // The Exec value is escaped twice. A path /a$b becomes "/a\$b" in ExecLine and "/a\\$b" in the
  // file.
  WriteFile(DesktopEntryPath(),
            entry.arg(TProduct::FullName(), EscapedValue(ExecLine(programPath)), IconName(), MimeType()).toUtf8());
}

void TExtensionAssociation::WriteDefaultApplication(bool set) {
  const QString path = MimeAppsListPath();
  const QByteArray list = ReadFile(path);
  // The helpers return the list with the default line for the type added or removed; the rest of
  // the file is passed through them.
  const QByteArray changed =
      set ? TMimeAppsList::WithDefault(list, MimeType(), DesktopId()) : TMimeAppsList::WithoutDefault(list, MimeType());
  // The file is written only when something changed. When setting, a missing file is also created
  // even though the computed text equals what was read.
  if (changed != list || (set && !QFileInfo::exists(path)))
    WriteFile(path, changed);
}

void TExtensionAssociation::RemoveIcons() {
  // Every size is removed; sizes that are already missing are simply skipped.
  for (const int size : IconSizes)
    QFile::remove(IconPath(size));
}

void TExtensionAssociation::RefreshDatabases() {
  // Both tools rebuild only the caches under the user's own data folder.
  RunIfInstalled(QStringLiteral("update-mime-database"), {DataHome() + QStringLiteral("mime")});
  RunIfInstalled(QStringLiteral("update-desktop-database"), {DataHome() + QStringLiteral("applications")});
}

} // namespace vantorel::ide
