#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>

#include "ai/clients/LineSplitter.h"
#include "ai/clients/RequestEnd.h"

class QNetworkAccessManager;
class QNetworkReply;
class QUrl;

namespace vantorel::ai {

using THttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// One streamed POST at a time: the three time limits, stop, and a successful reply handed on line by line (split
// at line feeds, so a line is only ever seen whole, however the bytes were cut on the way). Descendants read the
// lines; this class decides how the post ends and reports that once through Ended.
class THttpStream : public QObject {
  Q_OBJECT

public:
  // The most a reply may bring, and the longest line in it: a server that sends without end ends its request with
  // a failure instead of growing the program.
  static constexpr qsizetype MaxAnswerBytes = 16 << 20;
  static constexpr qsizetype MaxLineBytes = 16 << 20;

  explicit THttpStream(QObject *parent = nullptr);
  ~THttpStream() override;

  // Limits in seconds: reaching the server, sending the request, and the longest silence while the answer comes.
  int ConnectionTimeout() const { return FConnectionTimeout; }
  void SetConnectionTimeout(int seconds) { FConnectionTimeout = seconds; }
  int SendTimeout() const { return FSendTimeout; }
  void SetSendTimeout(int seconds) { FSendTimeout = seconds; }
  int ResponseTimeout() const { return FResponseTimeout; }
  void SetResponseTimeout(int seconds) { FResponseTimeout = seconds; }
  // The longest a whole answer may take, in seconds, from the post to its end: a server that keeps the silences
  // short but never ends (a byte now and then) still ends its request.
  static constexpr int DefaultAnswerTimeLimit = 20 * 60;
  int AnswerTimeLimit() const { return FAnswerTimeLimit; }
  void SetAnswerTimeLimit(int seconds) { FAnswerTimeLimit = seconds; }

  bool IsRunning() const { return FRunning; }
  bool Stopped() const { return FStopped; }
  // The memory held for the answer under way; nothing once the post has ended.
  virtual qsizetype HeldBytes() const;

  // Ends the running transfer at once; the end reports a stop. Inside a callback the transfer ends as soon as the
  // callback returns, and nothing else is reported before the end.
  void Stop();

protected:
  void Post(const QUrl &url, const THttpHeaders &headers, const QByteArray &body);
  // Ends the running post with this outcome (a line that cannot be read, an error inside the stream).
  void EndWith(const TRequestEnd &end);

  // A complete line of a successful reply, without its line feed (nor a carriage return before it).
  virtual void ReceiveLine(const QByteArray &line) = 0;
  // What followed the last line feed when the server ended the reply; by default it is dropped as cut off.
  virtual void ReceiveUnterminatedLine(const QByteArray &rest);
  // Whether the lines received so far make a whole answer; asked when the server ends the reply.
  virtual bool AnswerComplete() const = 0;
  // The service's own error text in the body of an error status, or an empty text when the body has none.
  virtual QString ServiceErrorText(const QByteArray &body) const = 0;
  // The post's end as it happens, IsRunning still true: for what the request itself reports (the service's
  // error). Stop and the limits do nothing from here.
  virtual void Ending(const TRequestEnd &end);
  // The post's one end, after Ending; IsRunning is already false, so a new post may start from here.
  virtual void Ended(const TRequestEnd &end) = 0;

private:
  enum class TPhase { Connecting, Sending, Receiving };

  void LimitReadAhead();
  void StartPhase(TPhase phase);
  void TimeLimitReached();
  void ReadAvailable();
  bool Take(const QByteArray &bytes);
  bool DispatchLines();
  // Runs a handler of the descendant; false when the post ended meanwhile (or the object is gone).
  bool Deliver(const std::function<void()> &handler);
  void ReplyFinished();
  void Finish(TRequestEnd end);
  void DropReply();
  int StatusCode() const;

  QNetworkAccessManager *FManager;
  QPointer<QNetworkReply> FReply;
  QTimer FTimer;
  QTimer FAnswerTimer;
  TPhase FPhase = TPhase::Connecting;
  int FConnectionTimeout = 5;
  int FSendTimeout = 5;
  int FResponseTimeout = 300;
  int FAnswerTimeLimit = DefaultAnswerTimeLimit;
  quint64 FPost = 0; // numbers the posts
  bool FRunning = false;
  bool FStopped = false;
  bool FEnding = false;
  int FDispatching = 0;
  std::optional<TRequestEnd> FPendingEnd;
  qint64 FReceived = 0; // the reply's bytes so far
  TLineSplitter FLines;
};

} // namespace vantorel::ai
