/*
 * Answers the page's folder requests. Each operation that takes a path first resolves its member
 * through the host and replies with the host's refusal unchanged, then asks the file system.
 * ListFiles checks its three members and the folder, then ListMatchingFiles makes the start path
 * end in "/" and seeds TListingBounds with the folder's canonical path. CollectFiles then walks
 * the entries, adds the file names the mask matches and, when subfolders are asked for, descends
 * only into folders that Enter admits. The special-folder getters ignore their data.
 */
#include "runtime/bridge/operations/BridgeFoldersOperations.h"

#include "runtime/bridge/BridgeMembers.h"
#include "shared/core/FileMask.h"
#include "shared/core/SysUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QSet>

namespace vantorel {

namespace {

// Appends "/" only when it is missing, so "C:/a" and "C:/a/" both give "C:/a/".
QString WithTrailingSlash(const QString &path) {
  return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// The subfolders a listing has entered so far, and the folder it was given: a link may lead anywhere, and the
// listing goes only where the folder itself reaches.
struct TListingBounds {
  // The final "/" keeps the prefix test from taking a sibling: Root "/data/" admits "/data/x" but
  // not "/database".
  QString Root; // canonical, ends in "/"
  QSet<QString> Visited;

  bool Enter(const QFileInfo &folder) {
    const QString canonical = folder.canonicalFilePath();
    // The "/" added to canonical lets the root match its own Root. An empty canonical path means
    // the folder or its link target does not exist. An already visited folder is refused, so a
    // loop of links ends.
    if (canonical.isEmpty() || !(canonical + QLatin1Char('/')).startsWith(Root) || Visited.contains(canonical))
      return false;
    // Marked before the descent, so a link that leads back into a folder being walked is refused
    // at once.
    Visited.insert(canonical);
    return true;
  }
};

// dirPath must end in "/", because names are joined to it without a separator; results are
// appended to files as they are found.
void CollectFiles(const QString &dirPath, const TFileMask &mask, bool allDirs, TListingBounds &bounds,
                  QStringList &files) {
  // Hidden and system entries are included, and Unsorted keeps the file system's order.
  const QFileInfoList entries = QDir(dirPath).entryInfoList(
      QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
  for (const QFileInfo &entry : entries) {
    // isDir follows links, so a link to a folder reaches Enter, which judges the link's target.
    if (!entry.isDir()) {
      // The mask is tested against the bare name, never the path.
      if (mask.Matches(entry.fileName()))
        files << dirPath + entry.fileName();
    } else if (allDirs && bounds.Enter(entry)) {
      // The path keeps the entry's own name, not its canonical target, so the results show paths
      // as they appear under the given folder.
      CollectFiles(dirPath + entry.fileName() + QLatin1Char('/'), mask, allDirs, bounds, files);
    }
  }
}

} // namespace

TBridgeReply TBridgeFoldersOperations::DirExists(const QJsonObject &data) {
  const auto path = FHost.ResolvePathMember(data, QStringLiteral("dirPath"));
  if (!path)
    return path.error();
  return TBridgeReply::Boolean(QFileInfo(*path).isDir());
}

// Replies true for a folder that is already there too, so a second call succeeds as well.
TBridgeReply TBridgeFoldersOperations::CreateDir(const QJsonObject &data) {
  const auto path = FHost.ResolvePathMember(data, QStringLiteral("dirPath"));
  if (!path)
    return path.error();
  // Only the last level is made: a missing parent is a refusal.
  return TBridgeReply::Boolean(QFileInfo(*path).isDir() || QDir().mkdir(*path));
}

TBridgeReply TBridgeFoldersOperations::DeleteDir(const QJsonObject &data) {
  const auto path = FHost.ResolvePathMember(data, QStringLiteral("dirPath"));
  if (!path)
    return path.error();
  return TBridgeReply::Boolean(TSysUtils::DeleteDirectory(*path));
}

TBridgeReply TBridgeFoldersOperations::ListFiles(const QJsonObject &data) {
  // All three members must be non-empty text. Presence is checked before any value is used, so a
  // missing dirPath reports "Missing dirPath" rather than the host's refusal.
  for (const char *name : {"dirPath", "fileMask", "allDirs"})
    if (TBridgeMembers::Read(data, name).isEmpty())
      return TBridgeReply::Failure(QStringLiteral("Missing ") + QLatin1String(name));
  const auto path = FHost.ResolvePathMember(data, QStringLiteral("dirPath"));
  if (!path)
    return path.error();
  if (!QFileInfo(*path).isDir())
    return TBridgeReply::Failure(QStringLiteral("The specified folder does not exist."));
  const QString mask = TBridgeMembers::Read(data, "fileMask");
  // "true" in any case means recursive, so "TRUE" is recursive while "yes" or "1" is not.
  const bool recursive = TBridgeMembers::Read(data, "allDirs").compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
  return TBridgeReply::StringArray(ListMatchingFiles(*path, mask, recursive), QStringLiteral(", "));
}

QStringList TBridgeFoldersOperations::ListMatchingFiles(const QString &dirPath, const QString &mask, bool allDirs) {
  const QString start = WithTrailingSlash(dirPath);
  const QString root = QFileInfo(start).canonicalFilePath();
  // Visited starts with the root, so a link inside the tree that points back to the root is not
  // entered again.
  TListingBounds bounds{WithTrailingSlash(root), {root}};
  QStringList files;
  CollectFiles(start, TFileMask(mask), allDirs, bounds, files);
  return files;
}

TBridgeReply TBridgeFoldersOperations::GetTempDir(const QJsonObject &) {
  return TBridgeReply::String(TSysUtils::GetTempDirPath());
}

TBridgeReply TBridgeFoldersOperations::GetUserDocumentsDir(const QJsonObject &) {
  return TBridgeReply::String(TSysUtils::GetUserDocumentsDirPath());
}

TBridgeReply TBridgeFoldersOperations::GetUserDesktopDir(const QJsonObject &) {
  return TBridgeReply::String(TSysUtils::GetUserDesktopDirPath());
}

TBridgeReply TBridgeFoldersOperations::GetAppExecutableDir(const QJsonObject &) {
  // Qt's application folder has no trailing "/", so one is added here.
  return TBridgeReply::String(WithTrailingSlash(QCoreApplication::applicationDirPath()));
}

TBridgeReply TBridgeFoldersOperations::GetAppDataDir(const QJsonObject &) {
  return TBridgeReply::String(TSysUtils::GetUserAppDataDirPath());
}

} // namespace vantorel
