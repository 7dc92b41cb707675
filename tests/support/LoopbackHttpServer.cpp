#include "support/LoopbackHttpServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace vantorel::test {

TLoopbackHttpServer::TLoopbackHttpServer() : FServer(new QTcpServer(this)) {
  FServer->listen(QHostAddress::LocalHost);
  connect(FServer, &QTcpServer::newConnection, this, &TLoopbackHttpServer::Accept);
}

TLoopbackHttpServer::~TLoopbackHttpServer() { FServer->close(); }

bool TLoopbackHttpServer::IsListening() const { return FServer->isListening(); }

quint16 TLoopbackHttpServer::ClosedPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost);
  return probe.serverPort(); // closed again when the probe goes
}

QString TLoopbackHttpServer::Url(const QString &path) const {
  return QStringLiteral("http://127.0.0.1:%1%2").arg(FServer->serverPort()).arg(path);
}

void TLoopbackHttpServer::Accept() {
  while (QTcpSocket *socket = FServer->nextPendingConnection()) {
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  }
}

// Waits for the whole request (headers, then Content-Length bytes of body) before it answers.
void TLoopbackHttpServer::Read(QTcpSocket *socket) {
  QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
  socket->setProperty("buffer", buffer);
  const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
  if (headerEnd < 0)
    return;
  TRequest request;
  const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
  const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
  request.Method = start.value(0);
  request.Path = start.value(1);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const qsizetype colon = lines[i].indexOf(':');
    if (colon > 0)
      request.Headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
  }
  const qsizetype length = request.Headers.value("content-length").toLongLong();
  if (buffer.size() < headerEnd + 4 + length)
    return;
  request.Body = buffer.mid(headerEnd + 4, length);
  socket->setProperty("buffer", QByteArray());
  FRequests << request;
  Respond(socket, request);
}

void TLoopbackHttpServer::Respond(QTcpSocket *socket, const TRequest &request) {
  const QByteArray path = request.Path.split('?').value(0);
  const TAnswer answer = FAnswers.value(path, TAnswer{"text/plain", "not found", 404, {}});
  QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.Status) +
                        " Status\r\nContent-Type: " + answer.ContentType + "\r\nConnection: close\r\n";
  if (!answer.Endless)
    response += "Content-Length: " + QByteArray::number(answer.Body.size()) + "\r\n";
  for (const auto &[name, value] : answer.Headers)
    response += name + ": " + value + "\r\n";
  if (answer.Endless) {
    socket->write(response + "\r\n");
    SendEndlessly(socket, answer.Body);
    return;
  }
  if (answer.PieceDelayMs > 0) {
    socket->write(response + "\r\n");
    SendSlowly(socket, answer.Body, answer.PieceDelayMs);
    return;
  }
  socket->write(response + "\r\n" + answer.Body);
  socket->disconnectFromHost();
}

// A client that hangs up midway ends the sending: the socket, and with it the timer, goes.
void TLoopbackHttpServer::SendSlowly(QTcpSocket *socket, QByteArray rest, int delayMs) {
  if (rest.isEmpty()) {
    socket->disconnectFromHost();
    return;
  }
  socket->write(rest.left(1024));
  QTimer::singleShot(delayMs, socket, [socket, rest = rest.mid(1024), delayMs] { SendSlowly(socket, rest, delayMs); });
}

// Keeps two pieces queued, so that the client gets bytes as fast as it reads them while the server holds little. A
// client that never hangs up gets 1 GiB, then the end: a test of a fault does not take the machine's memory.
void TLoopbackHttpServer::SendEndlessly(QTcpSocket *socket, const QByteArray &piece) {
  const auto sent = std::make_shared<qint64>(0);
  const auto more = [socket, piece, sent] {
    while (socket->bytesToWrite() < 2 * piece.size() && *sent < (qint64(1) << 30)) {
      socket->write(piece);
      *sent += piece.size();
    }
    if (*sent >= (qint64(1) << 30))
      socket->disconnectFromHost(); // once the queue is sent
  };
  connect(socket, &QTcpSocket::bytesWritten, socket, more);
  more();
}

} // namespace vantorel::test
