#pragma once

#include "runtime/host/AppFiles.h"

#include <QHash>
#include <QString>

namespace vantorel {

class TAppArchiveReader;

// The app's files in its open archive: member names matched with ASCII case ignored (the first of names that
// differ only in case wins). The reader must stay open while this lives.
class TAppArchiveFiles final : public IAppFiles {
public:
  explicit TAppArchiveFiles(const TAppArchiveReader &reader);

  std::optional<QByteArray> ReadMember(const QString &memberName) const override;
  bool HasMember(const QString &memberName) const override;

private:
  static QString FoldCase(const QString &name);

  const TAppArchiveReader &FReader;
  QHash<QString, QString> FNames; // folded name -> name as stored
};

} // namespace vantorel
