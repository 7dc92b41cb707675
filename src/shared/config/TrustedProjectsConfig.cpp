/*
 * Stores trusted folders as canonical paths and compares them exactly, so differing spellings of
 * one folder match only after CanonicalFolder resolves them.
 */
#include "shared/config/TrustedProjectsConfig.h"

#include "shared/config/ConfigVisitor.h"

#include <QFileInfo>

namespace vantorel {

bool TTrustedProjectsConfig::IsTrusted(const QString &folder) const {
  const QString canonical = CanonicalFolder(folder);
  return !canonical.isEmpty() && TrustedFolders.contains(canonical);
}

void TTrustedProjectsConfig::Trust(const QString &folder) {
  const QString canonical = CanonicalFolder(folder);
  // Only existing folders are added, and each canonical path at most once.
  if (!canonical.isEmpty() && !TrustedFolders.contains(canonical))
    TrustedFolders.append(canonical);
}

QString TTrustedProjectsConfig::CanonicalFolder(const QString &folder) {
  const QFileInfo info(folder);
  // An empty path, a file or a missing folder gives an empty string, which IsTrusted and Trust
  // both refuse.
  return !folder.isEmpty() && info.isDir() ? info.canonicalFilePath() : QString();
}

void TTrustedProjectsConfig::VisitProperties(TConfigVisitor &visitor) {
  visitor.StringList("TrustedFolders", TrustedFolders);
}

} // namespace vantorel
