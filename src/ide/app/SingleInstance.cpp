/*
 * One running instance per user is decided by a lock file beside a local socket. Start retries
 * until a deadline: taking the lock makes this process the listener, and otherwise it tries to
 * send its arguments as one compact JSON line and waits for the exact reply "ok\n". The listener
 * reads one line per connection, acknowledges it, disconnects, and emits the string elements as
 * the received command line.
 */
#include "ide/app/SingleInstance.h"

#include "platform/UserRuntimeFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QThread>

namespace vantorel::ide {

namespace {

// A start hands over a few paths; a longer message is not from one.
constexpr qint64 MaxMessageSize = 1 << 20;
// This bounds the whole retry loop of Start and also each write and read wait in HandOver.
constexpr int HandOverTimeoutMs = 10000;
const QByteArray Acknowledgement = "ok\n";

} // namespace

TSingleInstance::TSingleInstance(const QString &socketPath)
    : FSocketPath(socketPath), FLock(socketPath + QStringLiteral(".lock")) {
  // UserAccessOption restricts the socket to the user who created it.
  FServer.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&FServer, &QLocalServer::newConnection, this, &TSingleInstance::Receive);
}

QString TSingleInstance::DefaultSocketPath() { return platform::UserRuntimeFile(QStringLiteral("vantorel-ide")); }

QStringList TSingleInstance::AbsoluteArguments(const QStringList &arguments, const QString &folder) {
  QStringList absolute;
  for (const QString &argument : arguments)
    absolute << (argument.isEmpty() ? argument : QDir::cleanPath(QDir(folder).absoluteFilePath(argument)));
  return absolute;
}

TSingleInstance::TStart TSingleInstance::Start(const QStringList &arguments) {
  // An empty path means there is no private folder, so there is no lock and no socket.
  if (FSocketPath.isEmpty())
    return TStart::Alone;
  const QDeadlineTimer deadline(HandOverTimeoutMs);
  // The lock decides who runs: a socket left by a crashed instance is stale then, and the lock of a dead process
  // is taken over.
  while (!deadline.hasExpired()) {
    if (FLock.tryLock(0))
      return Listen() ? TStart::First : TStart::Failed;
    if (HandOver(arguments))
      return TStart::HandedOver;
    // The pause gives an instance that holds the lock but is not listening yet time to start,
    // which allows about 200 tries in 10 seconds.
    QThread::msleep(50);
  }
  return TStart::Failed;
}

bool TSingleInstance::Listen() {
  // A socket file left by a crashed holder would make listen fail, and removing it is done only
  // while holding the lock.
  QLocalServer::removeServer(FSocketPath);
  return FServer.listen(FSocketPath);
}

bool TSingleInstance::HandOver(const QStringList &arguments) const {
  QLocalSocket socket;
  socket.connectToServer(FSocketPath);
  // A failed connection means nobody listens yet, and Start tries again.
  if (!socket.waitForConnected(1000))
    return false;
  socket.write(QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact) + '\n');
  if (!socket.waitForBytesWritten(HandOverTimeoutMs))
    return false;
  QByteArray reply;
  // The reply is read up to its newline, so a partial or different answer counts as a failure.
  while (!reply.endsWith('\n') && socket.waitForReadyRead(HandOverTimeoutMs))
    reply += socket.readAll();
  return reply == Acknowledgement;
}

void TSingleInstance::Receive() {
  while (QLocalSocket *socket = FServer.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      // A message is handled only once a whole line is buffered, and a connection that sends over
      // 1 MiB without a newline is dropped.
      if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > MaxMessageSize)
          socket->abort();
        return;
      }
      // Malformed JSON or a non-array still gets the acknowledgement and yields an empty argument
      // list, and non-string elements are skipped.
      const QJsonDocument message = QJsonDocument::fromJson(socket->readLine(MaxMessageSize));
      socket->write(Acknowledgement);
      socket->flush();
      socket->disconnectFromServer();
      QStringList arguments;
      for (const QJsonValue &value : message.array())
        if (value.isString())
          arguments << value.toString();
      emit CommandLineReceived(arguments);
    });
  }
}

} // namespace vantorel::ide
