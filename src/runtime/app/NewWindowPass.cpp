#include "runtime/app/NewWindowPass.h"

#include "platform/UserRuntimeFolder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QLocalSocket>
#include <QProcess>
#include <QRandomGenerator>

namespace vantorel::runtime {

namespace {

const char PassVariable[] = "VANTOREL_NEW_WINDOW_PASS";
constexpr int TokenBytes = 32;
constexpr int RedeemTimeoutMs = 10000;
// A pass is "<process id>:<token in hex>"; a longer line is not one.
constexpr qint64 MaxLine = 128;
const QByteArray Accepted = "ok\n";
const QByteArray Refused = "no\n";

QByteArray NewToken() {
  quint32 words[TokenBytes / sizeof(quint32)];
  QRandomGenerator::system()->fillRange(words);
  return QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex();
}

} // namespace

TNewWindowPass::TNewWindowPass(const QString &appID) : FAppID(appID) {
  FServer.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&FServer, &QLocalServer::newConnection, this, &TNewWindowPass::Receive);
}

// Without a runtime folder of the user's own there is no socket, and the new windows ask for the password. The name
// is kept short: a socket's whole path has room for about a hundred bytes.
QString TNewWindowPass::SocketPath(const QString &appID, qint64 processID) {
  const QByteArray app = QCryptographicHash::hash(appID.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
  return platform::UserRuntimeFile(
      QStringLiteral("vantorel-window-%1-%2").arg(QString::fromLatin1(app)).arg(processID));
}

bool TNewWindowPass::Listen() {
  if (FServer.isListening())
    return true;
  const QString path = SocketPath(FAppID, QCoreApplication::applicationPid());
  if (path.isEmpty())
    return false;
  // A socket of the same name is left by an earlier process of this id, which has ended.
  QLocalServer::removeServer(path);
  return FServer.listen(path);
}

bool TNewWindowPass::OpenWindow(const QString &program, const QString &address) {
  QProcess process;
  process.setProgram(program);
  process.setArguments({FAppID, address});
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QString::fromLatin1(PassVariable));
  if (Listen()) {
    const QByteArray token = NewToken();
    FIssued.insert(token);
    environment.insert(QString::fromLatin1(PassVariable), QString::number(QCoreApplication::applicationPid()) +
                                                              QLatin1Char(':') + QString::fromLatin1(token));
  }
  process.setProcessEnvironment(environment);
  return process.startDetached();
}

void TNewWindowPass::Receive() {
  while (QLocalSocket *socket = FServer.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > MaxLine)
          socket->abort();
        return;
      }
      const QByteArray token = socket->readLine(MaxLine).trimmed();
      // Each pass opens one window.
      socket->write(!token.isEmpty() && FIssued.remove(token) ? Accepted : Refused);
      socket->flush();
      socket->disconnectFromServer();
    });
  }
}

QByteArray TNewWindowPass::TakePass() {
  const QByteArray pass = qgetenv(PassVariable);
  qunsetenv(PassVariable);
  return pass;
}

bool TNewWindowPass::Redeem(const QString &appID, const QByteArray &pass) {
  const qsizetype colon = pass.indexOf(':');
  bool numeric = false;
  const qint64 processID = pass.left(colon).toLongLong(&numeric);
  if (colon < 0 || !numeric || processID <= 0)
    return false;
  const QString path = SocketPath(appID, processID);
  if (path.isEmpty())
    return false;
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(RedeemTimeoutMs))
    return false;
  socket.write(pass.mid(colon + 1) + '\n');
  if (!socket.waitForBytesWritten(RedeemTimeoutMs))
    return false;
  QByteArray reply;
  while (!reply.endsWith('\n') && reply.size() <= Accepted.size() && socket.waitForReadyRead(RedeemTimeoutMs))
    reply += socket.readAll();
  return reply == Accepted;
}

} // namespace vantorel::runtime
