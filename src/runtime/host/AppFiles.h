#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <tl/expected.hpp>

class QIODevice;

namespace vantorel {

// Files from this size on are read as the engine reads them, on a handle of their own; smaller ones are faster
// read (or, in an archive, copied) whole.
inline constexpr quint64 LargeAppFileSize = 256 * 1024;

// The app's files as the browser host sees them: the bytes of a member, looked up by its name
// ("<DirName>/css/site.css"), with ASCII case ignored. The open app archive is one; tests use others.
class IAppFiles {
public:
  virtual ~IAppFiles() = default;
  // The member's bytes, or why there are none: it is missing, or it cannot be read (damaged).
  virtual tl::expected<QByteArray, QString> ReadMember(const QString &memberName) const = 0;
  // Whether the member exists, without reading it.
  virtual bool HasMember(const QString &memberName) const = 0;
  // A member decrypted off the calling thread as the device is read, piece by piece when it is large; nothing for
  // a member that is missing or that cannot be read so (read whole with ReadMember). A large member that turns out
  // unreadable once its reading began fails the device's reads.
  virtual std::unique_ptr<QIODevice> OpenMember(const QString &memberName) const = 0;

  // What a copy gives: nothing when the file was written whole, else why it was not.
  using TOnCopied = std::function<void(const std::optional<QString> &error)>;
  // Copies a large member into a file, whole or not at all, off the calling thread; done runs later on the
  // application's thread. False, starting nothing, for a member that is missing, small or not to be read so:
  // copy it from ReadMember then.
  virtual bool CopyMemberToFile(const QString & /*memberName*/, const QString & /*filePath*/,
                                TOnCopied /*done*/) const {
    return false;
  }
};

} // namespace vantorel
