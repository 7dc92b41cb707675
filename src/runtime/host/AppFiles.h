#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

class QIODevice;

namespace vantorel {

// The app's files as the browser host sees them: the bytes of a member, looked up by its name
// ("<DirName>/css/site.css"), with ASCII case ignored. The open app archive is one; tests use others.
class IAppFiles {
public:
  virtual ~IAppFiles() = default;
  virtual std::optional<QByteArray> ReadMember(const QString &memberName) const = 0;
  // Whether the member exists, without reading it.
  virtual bool HasMember(const QString &memberName) const = 0;
  // A member large enough to be worth reading piece by piece as the device is read, off the calling thread; nothing
  // for a member that is missing or better read whole with ReadMember.
  virtual std::unique_ptr<QIODevice> OpenMember(const QString &memberName) const = 0;
};

} // namespace vantorel
