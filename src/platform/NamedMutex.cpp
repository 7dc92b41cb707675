#include "platform/NamedMutex.h"
#include "platform/UserRuntimeFolder.h"

#include <QCryptographicHash>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

namespace vantorel::platform {

QString TNamedMutex::LockFilePath(const QString &name) {
  const QString hash = QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex());
  return UserRuntimeFile(QStringLiteral("vantorel-mutex-") + hash + QStringLiteral(".lock"));
}

// The system's lock on the open file: it goes with the last descriptor, so a process that ends in any way releases
// it, and nothing is written or synced to disk at start-up. Programs the app starts do not inherit it.
TNamedMutex::TNamedMutex(const QString &name) {
  const QString lockFilePath = LockFilePath(name);
  if (lockFilePath.isEmpty())
    return; // no folder of the user's own: this process goes on as the first
  const QByteArray path = QFile::encodeName(lockFilePath);
  FHandle = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (FHandle < 0)
    return; // no lock to be had: this process goes on as the first
  int locked;
  do
    locked = ::flock(FHandle, LOCK_EX | LOCK_NB);
  while (locked != 0 && errno == EINTR);
  if (locked == 0)
    return;
  FAlreadyExisted = errno == EWOULDBLOCK;
  ::close(FHandle);
  FHandle = -1;
}

TNamedMutex::~TNamedMutex() {
  if (FHandle >= 0)
    ::close(FHandle);
}

} // namespace vantorel::platform
