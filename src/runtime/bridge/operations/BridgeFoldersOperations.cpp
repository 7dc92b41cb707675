#include "runtime/bridge/operations/BridgeFoldersOperations.h"

#include "runtime/bridge/BrowserExternalModule.h"
#include "shared/core/FileMask.h"
#include "shared/core/SysUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QSet>

namespace vantorel {

namespace {

QString Read(const QJsonObject &data, const char *name) {
  return TBrowserExternalModule::ReadMember(data, QLatin1String(name));
}

QString WithTrailingSlash(const QString &path) {
  return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

void CollectFiles(const QString &dirPath, const TFileMask &mask, bool allDirs, QSet<QString> &visited,
                  QStringList &files) {
  const QFileInfoList entries = QDir(dirPath).entryInfoList(
      QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
  for (const QFileInfo &entry : entries) {
    if (!entry.isDir()) {
      if (mask.Matches(entry.fileName()))
        files << dirPath + entry.fileName();
    } else if (allDirs) {
      const QString canonical = entry.canonicalFilePath();
      if (!canonical.isEmpty() && !visited.contains(canonical)) {
        visited.insert(canonical);
        CollectFiles(dirPath + entry.fileName() + QLatin1Char('/'), mask, allDirs, visited, files);
      }
    }
  }
}

} // namespace

TBridgeReply TBridgeFoldersOperations::DirExists(const QJsonObject &data) {
  const QString path = Read(data, "dirPath");
  if (path.isEmpty())
    return TBridgeReply::Failure(QStringLiteral("Missing dirPath"));
  return TBridgeReply::Boolean(QFileInfo(FHost.ResolvePath(path)).isDir());
}

TBridgeReply TBridgeFoldersOperations::CreateDir(const QJsonObject &data) {
  const QString path = Read(data, "dirPath");
  if (path.isEmpty())
    return TBridgeReply::Failure(QStringLiteral("Missing dirPath"));
  const QString resolved = FHost.ResolvePath(path);
  // Only the last level is made: a missing parent is a refusal.
  return TBridgeReply::Boolean(QFileInfo(resolved).isDir() || QDir().mkdir(resolved));
}

TBridgeReply TBridgeFoldersOperations::DeleteDir(const QJsonObject &data) {
  const QString path = Read(data, "dirPath");
  if (path.isEmpty())
    return TBridgeReply::Failure(QStringLiteral("Missing dirPath"));
  return TBridgeReply::Boolean(TSysUtils::DeleteDirectory(FHost.ResolvePath(path)));
}

TBridgeReply TBridgeFoldersOperations::ListFiles(const QJsonObject &data) {
  const QString path = Read(data, "dirPath");
  if (path.isEmpty())
    return TBridgeReply::Failure(QStringLiteral("Missing dirPath"));
  const QString mask = Read(data, "fileMask");
  if (mask.isEmpty())
    return TBridgeReply::Failure(QStringLiteral("Missing fileMask"));
  const QString allDirs = Read(data, "allDirs");
  if (allDirs.isEmpty())
    return TBridgeReply::Failure(QStringLiteral("Missing allDirs"));
  const QString resolved = FHost.ResolvePath(path);
  if (!QFileInfo(resolved).isDir())
    return TBridgeReply::Failure(QStringLiteral("The specified folder does not exist."));
  const bool recursive = allDirs.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
  return TBridgeReply::StringArray(ListMatchingFiles(resolved, mask, recursive), QStringLiteral(", "));
}

QStringList TBridgeFoldersOperations::ListMatchingFiles(const QString &dirPath, const QString &mask, bool allDirs) {
  const QString start = WithTrailingSlash(dirPath);
  QSet<QString> visited{QFileInfo(start).canonicalFilePath()};
  QStringList files;
  CollectFiles(start, TFileMask(mask), allDirs, visited, files);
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
  return TBridgeReply::String(WithTrailingSlash(QCoreApplication::applicationDirPath()));
}

TBridgeReply TBridgeFoldersOperations::GetAppDataDir(const QJsonObject &) {
  return TBridgeReply::String(TSysUtils::GetUserAppDataDirPath());
}

} // namespace vantorel
