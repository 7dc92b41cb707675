#include "platform/NamedMutex.h"
#include "platform/UserRuntimeFolder.h"

#include <QCryptographicHash>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vantorel::platform {

namespace {

// A lock of the open file (not of the process): it goes with the last descriptor, so a process that ends in any
// way releases it, and a program started later does not inherit it. Changing its kind replaces it at once.
bool LockFile(int handle, short kind, bool wait) {
  struct flock lock = {};
  lock.l_type = kind;
  lock.l_whence = SEEK_SET;
  int done;
  do
    done = ::fcntl(handle, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock);
  while (done != 0 && errno == EINTR);
  return done == 0;
}

} // namespace

QString TNamedMutex::LockFilePath(const QString &name) {
  const QString hash = QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex());
  return UserRuntimeFile(QStringLiteral("vantorel-mutex-") + hash + QStringLiteral(".lock"));
}

// Every creation holds the name with a shared lock for its life. Whether someone held it before is asked by an
// exclusive lock, which only a file no one else holds grants; the first creation then turns it into a shared one in
// place, so no later creation can slip in between. Nothing is written or synced to disk at start-up.
TNamedMutex::TNamedMutex(const QString &name) {
  const QString lockFilePath = LockFilePath(name);
  if (lockFilePath.isEmpty())
    return; // no folder of the user's own: this process goes on as the first
  const QByteArray path = QFile::encodeName(lockFilePath);
  FHandle = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (FHandle < 0)
    return; // no lock to be had: this process goes on as the first
  if (LockFile(FHandle, F_WRLCK, false)) {
    if (LockFile(FHandle, F_RDLCK, false))
      return;
  } else if (errno == EAGAIN || errno == EACCES) {
    FAlreadyExisted = true;
    // Another creation holds it exclusively only for the moment of its own question.
    if (LockFile(FHandle, F_RDLCK, true))
      return;
  }
  ::close(FHandle);
  FHandle = -1;
}

TNamedMutex::~TNamedMutex() {
  if (FHandle >= 0)
    ::close(FHandle);
}

} // namespace vantorel::platform
