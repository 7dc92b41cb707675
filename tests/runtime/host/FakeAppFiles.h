#pragma once

#include "runtime/host/AppFiles.h"

#include <QIODevice>
#include <QMap>

namespace vantorel::test {

// App files held in memory, looked up like the archive does: ASCII case ignored.
class TFakeAppFiles : public IAppFiles {
public:
  void Add(const QString &name, const QByteArray &bytes) { FMembers.insert(name.toLower(), bytes); }
  // A member that is listed and cannot be read (a damaged entry, say): reading it says UnreadableReason.
  void AddUnreadable(const QString &name) { FMembers.insert(name.toLower(), std::nullopt); }
  QString UnreadableReason = QStringLiteral("Damaged member");

  tl::expected<QByteArray, QString> ReadMember(const QString &memberName) const override {
    const auto member = FMembers.value(memberName.toLower());
    if (!member)
      return tl::make_unexpected(FMembers.contains(memberName.toLower()) ? UnreadableReason
                                                                         : QStringLiteral("missing"));
    return *member;
  }

  bool HasMember(const QString &memberName) const override { return FMembers.contains(memberName.toLower()); }
  std::unique_ptr<QIODevice> OpenMember(const QString &) const override { return nullptr; }

private:
  QMap<QString, std::optional<QByteArray>> FMembers;
};

} // namespace vantorel::test
