#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

namespace vantorel::test {

// A small HTTP/1.1 server on 127.0.0.1 for tests: fixed answers by path, every request recorded. Each
// connection is answered once and closed.
class TLoopbackHttpServer : public QObject {
  Q_OBJECT

public:
  struct TAnswer {
    QByteArray ContentType = "text/html";
    QByteArray Body;
    int Status = 200;
    QList<std::pair<QByteArray, QByteArray>> Headers = {}; // sent as given, after the content type
    int PieceDelayMs = 0; // above 0: the body goes out in pieces of 1 KiB this far apart (a slow transfer)
    bool Endless = false; // the body goes out over and over, without a length, until the client hangs up
  };
  struct TRequest {
    QByteArray Method;
    QByteArray Path;
    QMap<QByteArray, QByteArray> Headers; // names in lower case
    QByteArray Body;
  };

  TLoopbackHttpServer();
  ~TLoopbackHttpServer() override;

  bool IsListening() const;
  // A loopback port that nothing listens on (for a refused connection).
  static quint16 ClosedPort();
  // "http://127.0.0.1:<port>" followed by path.
  QString Url(const QString &path) const;
  void Answer(const QByteArray &path, TAnswer answer) { FAnswers.insert(path, std::move(answer)); }
  const QList<TRequest> &Requests() const { return FRequests; }

private:
  void Accept();
  void Read(QTcpSocket *socket);
  void Respond(QTcpSocket *socket, const TRequest &request);
  static void SendSlowly(QTcpSocket *socket, QByteArray rest, int delayMs);
  static void SendEndlessly(QTcpSocket *socket, const QByteArray &piece);

  QTcpServer *FServer;
  QMap<QByteArray, TAnswer> FAnswers; // unknown paths get 404
  QList<TRequest> FRequests;
};

} // namespace vantorel::test
