#include "platform/NamedMutex.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vantorel::platform {

QString TNamedMutex::LockFilePath(const QString &name) {
  const QString hash =
      QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex());
  const QString runtimeDir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (!runtimeDir.isEmpty())
    return runtimeDir + QStringLiteral("/vantorel-mutex-") + hash + QStringLiteral(".lock");
  // The shared temporary folder: the user's id keeps users apart.
  return QDir::tempPath() + QStringLiteral("/vantorel-mutex-%1-").arg(getuid()) + hash + QStringLiteral(".lock");
}

// The system's lock on the open file: it goes with the last descriptor, so a process that ends in any way releases
// it, and nothing is written or synced to disk at start-up. Programs the app starts do not inherit it.
TNamedMutex::TNamedMutex(const QString &name) {
  const QByteArray path = QFile::encodeName(LockFilePath(name));
  FHandle = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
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
