#pragma once

#include "ResourceTable.h"

#include <QString>
#include <tl/expected.hpp>

namespace vantorel::platform {

// Changes the resources of a program file: Begin, any number of Update calls, End. Nothing reaches the file
// before End, which writes it whole or not at all; the program still runs afterwards, however often this is done.
class TResourceUpdate {
public:
  // With deleteExisting the update starts from no resources at all.
  static tl::expected<TResourceUpdate, QString> Begin(const QString &path, bool deleteExisting);

  const TResourceTable &Table() const { return FTable; }
  // Empty data deletes the resource.
  void Update(const TResourceKey &key, const QByteArray &data) { FTable.Update(key, data); }
  // With discard the file is left as it was.
  tl::expected<void, QString> End(bool discard);

private:
  QString FPath;
  TResourceTable FTable;
};

} // namespace vantorel::platform
