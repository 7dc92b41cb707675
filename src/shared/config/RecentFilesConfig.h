#pragma once

#include "shared/config/ConfigPart.h"

#include <QStringList>

namespace vantorel {

// Recently opened project files: full paths, newest first, compared without letter case.
class TRecentFilesConfig final : public TConfigPart {
public:
  int MaxRecentFiles = 10;
  QStringList RecentOpenedFiles;

  // Moves the path to the top (replacing an entry that differs only in letter case), then fixes the list.
  void AddToRecents(const QString &filePath);
  void RemoveRecent(const QString &filePath);
  void Clear();
  // Drops entries whose file no longer exists, then keeps the newest MaxRecentFiles.
  void FixRecentFiles();

  void VisitProperties(TConfigVisitor &visitor) override;
};

} // namespace vantorel
