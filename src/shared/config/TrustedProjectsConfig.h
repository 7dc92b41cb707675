#pragma once

#include "shared/config/ConfigPart.h"

#include <QString>
#include <QStringList>

namespace vantorel {

// The project folders the user trusts to run their pages' code with the desktop operations in the IDE's preview:
// canonical paths (links resolved, no final "/"), compared exactly.
class TTrustedProjectsConfig final : public TConfigPart {
public:
  QStringList TrustedFolders;

  // Whether the folder, under any spelling that leads to it, is trusted; a folder that does not exist is not.
  bool IsTrusted(const QString &folder) const;
  // Trusts the folder by its canonical path; nothing for a folder that does not exist.
  void Trust(const QString &folder);
  // The canonical path of an existing folder; empty for anything else.
  static QString CanonicalFolder(const QString &folder);

  void VisitProperties(TConfigVisitor &visitor) override;
};

} // namespace vantorel
