#include "platform/NamedMutex.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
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

TNamedMutex::TNamedMutex(const QString &name) : FLock(std::make_unique<QLockFile>(LockFilePath(name))) {
  // Held for the life of the process however long that is; only a dead holder makes the file stale.
  FLock->setStaleLockTime(0);
  FAlreadyExisted = !FLock->tryLock(0) && FLock->error() == QLockFile::LockFailedError;
}

TNamedMutex::~TNamedMutex() = default;

} // namespace vantorel::platform
