/*
 * Finds the user's standard folders through QStandardPaths and QDir and returns each one with
 * exactly one "/" added at the end if it lacks one. The documents folder falls back to the home
 * folder. The temp folder is resolved to its canonical path when it can be.
 */
#include "shared/SysUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vantorel {

namespace {

// An empty path becomes "/" here, which is how a missing folder turns into a lone slash.
QString WithTrailingSlash(const QString &path) {
  return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QString GetSpecialFolderPath(QStandardPaths::StandardLocation location) {
  return WithTrailingSlash(QStandardPaths::writableLocation(location));
}

} // namespace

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
  // canonicalFilePath resolves symbolic links and is empty when the path does not exist, in which
  // case the raw temp path is kept.
  const QString canonical = QFileInfo(temp).canonicalFilePath();
  return WithTrailingSlash(canonical.isEmpty() ? temp : canonical);
}

} // namespace vantorel
