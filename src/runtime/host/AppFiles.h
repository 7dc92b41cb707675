#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace vantorel {

// The app's files as the browser host sees them: the bytes of a member, looked up by its name
// ("<DirName>/css/site.css"), with ASCII case ignored. The open app archive is one; tests use others.
class IAppFiles {
public:
  virtual ~IAppFiles() = default;
  virtual std::optional<QByteArray> ReadMember(const QString &memberName) const = 0;
  // Whether the member exists, without reading it.
  virtual bool HasMember(const QString &memberName) const = 0;
};

} // namespace vantorel
