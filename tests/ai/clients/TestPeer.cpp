#include "TestPeer.h"

#include <QMetaObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <sys/socket.h>

namespace vantorel::test {

namespace {

// Serves one connection: reads one request, records it, then plays the scenario.
class TPeerConnection : public QObject {
public:
  // The connection is parented to its socket, so deleting the socket on disconnect also deletes
  // the connection.
  TPeerConnection(QTcpSocket *socket, TTestPeer &peer) : QObject(socket), FSocket(socket), FPeer(peer) {
    connect(socket, &QTcpSocket::readyRead, this, [this] { ReadRequest(); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  }

private:
  void ReadRequest() {
    // Only one request per connection is read, and any bytes after it are left unread.
    if (FAnswering)
      return;
    FReceived += FSocket->readAll();
    const qsizetype headEnd = FReceived.indexOf("\r\n\r\n");
    if (headEnd < 0)
      return;
    TRecordedRequest request;
    // Lines are split on '\n' alone, and trimmed() removes the '\r' that HTTP leaves on each one.
    const QList<QByteArray> lines = FReceived.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    request.Method = requestLine.value(0);
    request.Path = requestLine.value(1);
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const qsizetype colon = lines[i].indexOf(':');
      const QByteArray name = lines[i].left(colon).trimmed();
      const QByteArray value = lines[i].mid(colon + 1).trimmed();
      request.Headers.append({name, value});
      // Without a Content-Length header, the length stays 0 and the request is whole at the blank
      // line.
      if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
        length = value.toLongLong();
    }
    // Waits for the whole body. Example: with the blank line at index 100 and a length of 50, 154
    // bytes are needed.
    if (FReceived.size() < headEnd + 4 + length)
      return;
    request.Body = FReceived.mid(headEnd + 4, length);
    FAnswering = true;
    FPeer.Record(request);
    FSteps = FPeer.Scenario();
    PlayNext();
  }

  // A Write step goes straight on to the next step, and a Delay resumes from a timer tied to this
  // connection. Close, Reset and Endless end the chain, and any steps after them never run.
  void PlayNext() {
    if (FSteps.isEmpty()) {
      FSocket->disconnectFromHost();
      return;
    }
    const TPeerStep step = FSteps.takeFirst();
    switch (step.Kind) {
    case TPeerStep::TKind::Write:
      FSocket->write(step.Bytes);
      // Flushing pushes the bytes out now, so a following Delay really separates two arrivals at
      // the client.
      FSocket->flush();
      PlayNext();
      break;
    case TPeerStep::TKind::Delay: QTimer::singleShot(step.Milliseconds, this, [this] { PlayNext(); }); break;
    case TPeerStep::TKind::Close: FSocket->disconnectFromHost(); break;
    case TPeerStep::TKind::Endless:
      FEndless = step.Bytes;
      // Each bytesWritten tops the queue up again, so the pace follows the client's reading.
      connect(FSocket, &QTcpSocket::bytesWritten, this, [this] { WriteEndlessly(); });
      WriteEndlessly();
      break;
    case TPeerStep::TKind::Reset: {
      // A zero linger time makes the close a reset.
      const linger immediate{1, 0};
      ::setsockopt(static_cast<int>(FSocket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &immediate, sizeof immediate);
      // Thanks to the linger setting, aborting drops any unsent output and resets the connection.
      FSocket->abort();
      break;
    }
    }
  }

  // Keeps two copies queued: the client never waits, and the peer holds little.
  void WriteEndlessly() {
    // The total is capped at 1 GiB (2^30 bytes).
    constexpr qint64 cap = qint64(1) << 30;
    // With a 100-byte piece, writing stops once 200 bytes are queued. With an empty piece, nothing
    // is ever written.
    while (FSocket->bytesToWrite() < 2 * FEndless.size() && FEndlessSent < cap) {
      FSocket->write(FEndless);
      FEndlessSent += FEndless.size();
    }
    if (FEndlessSent >= cap)
      FSocket->disconnectFromHost(); // once the queue is sent
  }

  QTcpSocket *FSocket;
  TTestPeer &FPeer;
  QByteArray FEndless;
  qint64 FEndlessSent = 0;
  QByteArray FReceived;
  bool FAnswering = false;
  TPeerScenario FSteps;
};

} // namespace

// Returns the first header whose name matches case-insensitively, or an empty array if none
// matches.
QByteArray TRecordedRequest::Header(const QByteArray &name) const {
  for (const auto &[key, value] : Headers)
    if (key.compare(name, Qt::CaseInsensitive) == 0)
      return value;
  return {};
}

TTestPeer::TTestPeer() {
  auto *server = new QTcpServer;
  server->moveToThread(&FThread);
  // The server is deleted on its own thread when that thread finishes.
  QObject::connect(&FThread, &QThread::finished, server, &QObject::deleteLater);
  FThread.start();
  // The blocking queued call runs the setup on FThread and waits for it, so FPort is set before
  // the constructor returns.
  QMetaObject::invokeMethod(
      server,
      [this, server] {
        QObject::connect(server, &QTcpServer::newConnection, server, [this, server] {
          // Drains every pending connection, since one signal may stand for several.
          while (QTcpSocket *socket = server->nextPendingConnection())
            new TPeerConnection(socket, *this);
        });
        server->listen(QHostAddress::LocalHost);
        FPort = server->serverPort();
      },
      Qt::BlockingQueuedConnection);
}

// Stopping the thread also ends the connections on it, whose sockets live there.
TTestPeer::~TTestPeer() {
  FThread.quit();
  FThread.wait();
}

QString TTestPeer::Url(const QString &path) const {
  return QStringLiteral("http://127.0.0.1:%1%2").arg(FPort).arg(path);
}

void TTestPeer::SetScenario(const TPeerScenario &scenario) {
  const QMutexLocker lock(&FMutex);
  FScenario = scenario;
}

TPeerScenario TTestPeer::Scenario() const {
  const QMutexLocker lock(&FMutex);
  return FScenario;
}

QList<TRecordedRequest> TTestPeer::Requests() const {
  const QMutexLocker lock(&FMutex);
  return FRequests;
}

void TTestPeer::Record(const TRecordedRequest &request) {
  const QMutexLocker lock(&FMutex);
  FRequests.append(request);
}

namespace {

// Any extra header lines must each end in CR LF, because they go straight before "Connection:
// close" and the blank line.
QByteArray Head(int status, const QByteArray &reason, const QByteArray &contentType, const QByteArray &extra) {
  return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: " + contentType + "\r\n" + extra +
         "Connection: close\r\n\r\n";
}

} // namespace

QByteArray HttpHead(int status, const QByteArray &reason, const QByteArray &contentType) {
  return Head(status, reason, contentType, {});
}

QByteArray HttpReply(int status, const QByteArray &reason, const QByteArray &contentType, const QByteArray &body) {
  // Example: the body "abc" gets "Content-Length: 3".
  return Head(status, reason, contentType, "Content-Length: " + QByteArray::number(body.size()) + "\r\n") + body;
}

TPeerScenario WholeReply(int status, const QByteArray &reason, const QByteArray &contentType, const QByteArray &body) {
  return {TPeerStep::Write(HttpReply(status, reason, contentType, body)), TPeerStep::Close()};
}

TPeerScenario CutReply(const QByteArray &reply, qsizetype cut) {
  // Example: a cut of 3 writes "HTT", pauses 2 ms, then writes the rest.
  return {TPeerStep::Write(reply.left(cut)), TPeerStep::Delay(2), TPeerStep::Write(reply.mid(cut)), TPeerStep::Close()};
}

} // namespace vantorel::test
