#pragma once

#include "runtime/host/AppFiles.h"

#include <QIODevice>
#include <QMap>

namespace vantorel::test {

// App files held in memory, looked up like the archive does: ASCII case ignored.
class TFakeAppFiles : public IAppFiles {
public:
  void Add(const QString &name, const QByteArray &bytes) { FMembers.insert(name.toLower(), bytes); }
  std::optional<QByteArray> ReadMember(const QString &memberName) const override {
    const auto found = FMembers.constFind(memberName.toLower());
    if (found == FMembers.constEnd())
      return std::nullopt;
    return *found;
  }

  bool HasMember(const QString &memberName) const override { return FMembers.contains(memberName.toLower()); }
  std::unique_ptr<QIODevice> OpenMember(const QString &) const override { return nullptr; }

private:
  QMap<QString, QByteArray> FMembers;
};

} // namespace vantorel::test
