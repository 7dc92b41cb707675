/*
 * Keeps the list of recent project paths, newest first; each change ends with FixRecentFiles,
 * which drops entries whose file is gone and trims the list.
 */
#include "shared/config/RecentFilesConfig.h"

#include "shared/config/ConfigVisitor.h"

#include <QFileInfo>

#include <algorithm>

namespace vantorel {

void TRecentFilesConfig::AddToRecents(const QString &filePath) {
  RemoveRecent(filePath);
  // A path that is not an existing file is dropped again by FixRecentFiles right after.
  RecentOpenedFiles.prepend(filePath);
  FixRecentFiles();
}

void TRecentFilesConfig::RemoveRecent(const QString &filePath) {
  // Only the first matching entry is removed.
  const auto found = std::find_if(RecentOpenedFiles.cbegin(), RecentOpenedFiles.cend(), [&](const QString &path) {
    return path.compare(filePath, Qt::CaseInsensitive) == 0;
  });
  if (found != RecentOpenedFiles.cend())
    RecentOpenedFiles.erase(found);
}

void TRecentFilesConfig::Clear() { RecentOpenedFiles.clear(); }

void TRecentFilesConfig::FixRecentFiles() {
  RecentOpenedFiles.removeIf([](const QString &path) { return !QFileInfo(path).isFile(); });
  // A negative maximum counts as 0 and empties the list; with 10 and 12 entries, the 10 newest
  // stay.
  const qsizetype keep = qMax(0, MaxRecentFiles);
  if (RecentOpenedFiles.size() > keep)
    RecentOpenedFiles.resize(keep);
}

void TRecentFilesConfig::VisitProperties(TConfigVisitor &visitor) {
  visitor.Integer("MaxRecentFiles", MaxRecentFiles);
  visitor.StringList("RecentOpenedFiles", RecentOpenedFiles);
}

} // namespace vantorel
