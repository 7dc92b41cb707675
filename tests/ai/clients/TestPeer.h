#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QThread>
#include <memory>

namespace vantorel::test {

// What the peer does once it has read a request: the steps run in order; a connection is closed after the last.
struct TPeerStep {
  enum class TKind { Write, Delay, Close, Reset, Endless };
  TKind Kind;
  QByteArray Bytes;
  int Milliseconds = 0;

  static TPeerStep Write(const QByteArray &bytes) { return {TKind::Write, bytes, 0}; }
  static TPeerStep Delay(int milliseconds) { return {TKind::Delay, {}, milliseconds}; }
  static TPeerStep Close() { return {TKind::Close, {}, 0}; }
  // Ends the connection with a reset instead of an orderly close.
  static TPeerStep Reset() { return {TKind::Reset, {}, 0}; }
  // Writes the bytes over and over, as fast as the client reads them, until it hangs up. A client that never does
  // gets 1 GiB, then the end: a test of a fault does not take the machine's memory.
  static TPeerStep Endless(const QByteArray &bytes) { return {TKind::Endless, bytes, 0}; }
};
using TPeerScenario = QList<TPeerStep>;

struct TRecordedRequest {
  QByteArray Method;
  QByteArray Path;
  QList<QPair<QByteArray, QByteArray>> Headers;
  QByteArray Body;
  QByteArray Header(const QByteArray &name) const;
};

// An HTTP peer on 127.0.0.1, on a thread of its own, that answers every request with the current scenario and
// records the requests. It stops when destroyed.
class TTestPeer {
public:
  TTestPeer();
  ~TTestPeer();
  TTestPeer(const TTestPeer &) = delete;
  TTestPeer &operator=(const TTestPeer &) = delete;

  quint16 Port() const { return FPort; }
  // The peer's address with this path ("/api/").
  QString Url(const QString &path) const;
  void SetScenario(const TPeerScenario &scenario);
  TPeerScenario Scenario() const;
  QList<TRecordedRequest> Requests() const;
  void Record(const TRecordedRequest &request);

private:
  QThread FThread;
  quint16 FPort = 0;
  mutable QMutex FMutex;
  TPeerScenario FScenario;
  QList<TRecordedRequest> FRequests;
};

// Reply pieces for scenarios.
QByteArray HttpHead(int status, const QByteArray &reason, const QByteArray &contentType);
// A head with the body's length and the body.
QByteArray HttpReply(int status, const QByteArray &reason, const QByteArray &contentType, const QByteArray &body);
// A whole reply written in one step, then closed.
TPeerScenario WholeReply(int status, const QByteArray &reason, const QByteArray &contentType, const QByteArray &body);
// The reply written in two steps split at the given byte, a short pause between them, then closed.
TPeerScenario CutReply(const QByteArray &reply, qsizetype cut);

} // namespace vantorel::test
