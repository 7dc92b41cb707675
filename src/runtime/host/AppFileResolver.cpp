#include "runtime/host/AppFileResolver.h"
#include "shared/core/StrUtils.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <sys/stat.h>

namespace vantorel {

// Body wins when it is set; otherwise Bytes are moved into a read-only buffer, so the response's
// Bytes are empty afterwards.
std::unique_ptr<QIODevice> TAppFileResponse::TakeBody() {
  if (Body)
    return std::move(Body);
  auto buffer = std::make_unique<QBuffer>();
  buffer->setData(std::move(Bytes));
  buffer->open(QIODevice::ReadOnly);
  return buffer;
}

namespace {
const QString FileAddressPrefix = QStringLiteral("file:///");
}

bool TAppFileResolver::IsAppFileAddress(const QString &address) {
  return address.startsWith(FileAddressPrefix, Qt::CaseInsensitive);
}

QString TAppFileResolver::PathOfAddress(const QString &address) {
  QString path = address.mid(FileAddressPrefix.size());
  const qsizetype end = path.indexOf(QRegularExpression(QStringLiteral("[?#]")));
  if (end >= 0)
    path.truncate(end);
  // Names are encoded whole (spaces, accents, CJK): decode every escape, not just "%20".
  return QString::fromUtf8(QByteArray::fromPercentEncoding(path.toUtf8()));
}

QString TAppFileResolver::AddressOfPath(const QString &path) {
  // A leading slash is dropped because the prefix supplies it; each name is escaped on its own so
  // the slashes between names survive.
  QStringList names = (path.startsWith(QLatin1Char('/')) ? path.mid(1) : path).split(QLatin1Char('/'));
  for (QString &name : names)
    name = QString::fromLatin1(QUrl::toPercentEncoding(name));
  return FileAddressPrefix + names.join(QLatin1Char('/'));
}

QString TAppFileResolver::MimeTypeOf(const QString &path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("js") || suffix == QLatin1String("mjs"))
    return QStringLiteral("text/javascript");
  return TStrUtils::GetFileMIMEType(QFileInfo(path).fileName());
}

bool TAppFileResolver::IsAppDocument(const QString &address) const {
  const std::optional<QString> found = FilePathOf(address);
  if (!found)
    return false;
  // "a/../b" or "a//b" would name one file here and another in the folder or archive.
  const QString &path = *found;
  // cleanPath must leave the path as it is: "a/../b" cleans to "b" and is refused, and a path that
  // climbs out with "../" is refused too.
  if (path.isEmpty() || QDir::cleanPath(path) != path || path.startsWith(QLatin1String("../")) ||
      path == QLatin1String(".."))
    return false;
  // With an archive, only its listing decides, and the folder on disk is not looked at.
  if (HasArchive())
    return ListsMember(path);
  const QString &folderPath = FProperties.AppDirPath;
  return !folderPath.isEmpty() && QFileInfo(folderPath + path).isFile() && InsideAppDir(folderPath + path);
}

bool TAppFileResolver::InsideAppDir(const QString &filePath) const {
  const QString folder = QFileInfo(FProperties.AppDirPath).canonicalFilePath();
  // The added slash stops "/apps/x" from matching a file of "/apps/x2"; a file that does not exist
  // has an empty canonical path and never matches.
  return !folder.isEmpty() && QFileInfo(filePath).canonicalFilePath().startsWith(folder + QLatin1Char('/'));
}

std::optional<QString> TAppFileResolver::FilePathOf(const QString &address) {
  if (!IsAppFileAddress(address))
    return std::nullopt;
  QString path = PathOfAddress(address);
  // "%00" decodes to a NUL, where the system would end the name: "a.html%00.png" must not read "a.html".
  if (TStrUtils::HasControlChars(path))
    return std::nullopt;
  return path;
}

// Both the archive and the folder name inside it are needed, since without the name no member name
// can be formed.
bool TAppFileResolver::HasArchive() const { return FProperties.ExeZip && !FProperties.AppDirName.isEmpty(); }

bool TAppFileResolver::ListsMember(const QString &path) const {
  return HasArchive() && FProperties.ExeZip->HasMember(MemberName(path));
}

QString TAppFileResolver::MemberName(const QString &path) const {
  // Example: AppDirName "MyApp" and "css/site.css" give "MyApp/css/site.css".
  return FProperties.AppDirName + QLatin1Char('/') + path;
}

bool TAppFileResolver::Holds(const QString &address) const {
  const std::optional<QString> found = FilePathOf(address);
  if (!found)
    return false;
  return ListsMember(*found) || DiskPath(*found).has_value();
}

std::optional<TAppFileResponse> TAppFileResolver::Resolve(const QString &address) const {
  const std::optional<QString> found = FilePathOf(address);
  if (!found)
    return std::nullopt;
  const QString &path = *found;
  // A member the archive lists is the app's own file, even where it cannot be read: never one from the disk.
  std::optional<QByteArray> bytes;
  if (!ListsMember(path))
    bytes = ReadFromDisk(path);
  else if (auto member = FProperties.ExeZip->ReadMember(MemberName(path)))
    bytes = std::move(*member);
  // A listed member that fails to read also ends here, with no fallback to the disk.
  if (!bytes)
    return std::nullopt;
  return TAppFileResponse{*std::move(bytes), MimeTypeOf(path), nullptr};
}

std::optional<TAppFileResponse> TAppFileResolver::Open(const QString &address) const {
  const std::optional<QString> found = FilePathOf(address);
  if (!found)
    return std::nullopt;
  const QString &path = *found;
  std::unique_ptr<QIODevice> body =
      ListsMember(path) ? FProperties.ExeZip->OpenMember(MemberName(path)) : OpenLargeFile(path);
  if (body)
    return TAppFileResponse{QByteArray(), MimeTypeOf(path), std::move(body)};
  return Resolve(address);
}

std::optional<TAppFileResponse> TAppFileResolver::OpenOnDisk(const QString &address) const {
  const std::optional<QString> found = FilePathOf(address);
  if (!found)
    return std::nullopt;
  const QString &path = *found;
  // Follows the same disk rules as Resolve through DiskPath, but never serves a member the archive
  // lists.
  if (std::unique_ptr<QIODevice> body = OpenLargeFile(path))
    return TAppFileResponse{QByteArray(), MimeTypeOf(path), std::move(body)};
  std::optional<QByteArray> bytes = ReadFromDisk(path);
  if (!bytes)
    return std::nullopt;
  return TAppFileResponse{*std::move(bytes), MimeTypeOf(path), nullptr};
}

std::optional<QString> TAppFileResolver::DiskPath(const QString &path) const {
  const QString &folder = FProperties.AppDirPath;
  // AppDirPath ends in "/", so "css/a.css" is joined directly. When restricted, the file must also
  // resolve inside the folder and have one link.
  if (!folder.isEmpty() && QFileInfo(folder + path).isFile() &&
      (!FProperties.Restricted || (InsideAppDir(folder + path) && HasOneLink(folder + path))))
    return folder + path;
  // Unrestricted only: "etc/x" is tried as "/etc/x".
  if (!FProperties.Restricted && QFileInfo(QLatin1Char('/') + path).isFile())
    return QLatin1Char('/') + path;
  return std::nullopt;
}

// A hard link in a folder from elsewhere may be a second name of any file of the user's that the folder's
// filesystem holds: its place tells nothing of where its bytes belong.
bool TAppFileResolver::HasOneLink(const QString &filePath) {
  struct stat status{};
  // stat follows links, so the mode and link count are those of the final file; a failing stat
  // gives false.
  return ::stat(QFile::encodeName(filePath).constData(), &status) == 0 && S_ISREG(status.st_mode) &&
         status.st_nlink == 1;
}

std::optional<QByteArray> TAppFileResolver::ReadFromDisk(const QString &path) const {
  const std::optional<QString> file = DiskPath(path);
  return file ? ReadFile(*file) : std::nullopt;
}

std::unique_ptr<QIODevice> TAppFileResolver::OpenLargeFile(const QString &path) const {
  // The file Resolve would read. The engine reads it on its own thread, seeking as it needs.
  const std::optional<QString> found = DiskPath(path);
  if (!found)
    return nullptr;
  const QFileInfo file(*found);
  // Example: a 100 KiB file is under the 256 KiB limit and gives nothing, so callers read it
  // whole.
  if (quint64(file.size()) < LargeAppFileSize)
    return nullptr;
  auto device = std::make_unique<QFile>(file.filePath());
  if (!device->open(QIODevice::ReadOnly))
    return nullptr;
  return device;
}

std::optional<QByteArray> TAppFileResolver::ReadFile(const QString &path) {
  if (!QFileInfo(path).isFile())
    return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return std::nullopt;
  return file.readAll();
}

} // namespace vantorel
