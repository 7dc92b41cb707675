#include "ai/clients/HttpStream.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace vantorel::ai {

namespace {

constexpr qint64 ReadAheadBytes = 1 << 20;

const QString AnswerIncomplete = QStringLiteral("The answer ended before it was complete.");

QString AnswerTooLarge() {
  return QStringLiteral("The answer was ended: it is larger than %1 MiB.").arg(THttpStream::MaxAnswerBytes >> 20);
}

QString LineTooLong() {
  return QStringLiteral("The answer was ended: a line of it is longer than %1 MiB.")
      .arg(THttpStream::MaxLineBytes >> 20);
}

} // namespace

THttpStream::THttpStream(QObject *parent) : QObject(parent), FManager(new QNetworkAccessManager(this)) {
  FTimer.setSingleShot(true);
  connect(&FTimer, &QTimer::timeout, this, &THttpStream::TimeLimitReached);
}

THttpStream::~THttpStream() { DropReply(); }

void THttpStream::Stop() {
  if (!FRunning)
    return;
  FStopped = true;
  EndWith({TRequestOutcome::Stopped, {}});
}

void THttpStream::Post(const QUrl &url, const THttpHeaders &headers, const QByteArray &body) {
  ++FPost;
  FStopped = false;
  FRunning = true;
  FPendingEnd.reset();
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
  for (const auto &[name, value] : headers)
    request.setRawHeader(name, value);
  FReply = FManager->post(request, body);
  LimitReadAhead();
  connect(FReply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64) {
    LimitReadAhead();
    if (sent > 0 && FPhase != TPhase::Receiving)
      StartPhase(TPhase::Sending);
  });
  connect(FReply, &QNetworkReply::requestSent, this, [this] { StartPhase(TPhase::Receiving); });
  connect(FReply, &QNetworkReply::metaDataChanged, this, [this] {
    LimitReadAhead();
    StartPhase(TPhase::Receiving);
  });
  connect(FReply, &QNetworkReply::readyRead, this, &THttpStream::ReadAvailable);
  connect(FReply, &QNetworkReply::finished, this, &THttpStream::ReplyFinished);
  StartPhase(TPhase::Connecting);
}

// The network's thread reads no further ahead of this one than this, so a server faster than the reader fills no
// memory. The network layer heeds the size only once its own reply exists, which for a post may come after the
// call: the size is given again as the body goes out and as the answer begins.
void THttpStream::LimitReadAhead() { FReply->setReadBufferSize(ReadAheadBytes); }

void THttpStream::EndWith(const TRequestEnd &end) {
  if (!FRunning)
    return;
  if (FDispatching > 0) {
    if (!FPendingEnd)
      FPendingEnd = end;
    return;
  }
  Finish(end);
}

void THttpStream::StartPhase(TPhase phase) {
  FPhase = phase;
  const int seconds = phase == TPhase::Connecting ? FConnectionTimeout
                      : phase == TPhase::Sending  ? FSendTimeout
                                                  : FResponseTimeout;
  FTimer.start(seconds * 1000);
}

void THttpStream::TimeLimitReached() {
  switch (FPhase) {
  case TPhase::Connecting:
    EndWith({TRequestOutcome::TimedOut,
             QStringLiteral("The server could not be reached within the time limit (%1 s).").arg(FConnectionTimeout)});
    break;
  case TPhase::Sending:
    EndWith({TRequestOutcome::TimedOut,
             QStringLiteral("The request could not be sent within the time limit (%1 s).").arg(FSendTimeout)});
    break;
  case TPhase::Receiving:
    EndWith({TRequestOutcome::TimedOut,
             QStringLiteral("The server sent nothing within the time limit (%1 s).").arg(FResponseTimeout)});
    break;
  }
}

void THttpStream::ReceiveUnterminatedLine(const QByteArray &) {}

int THttpStream::StatusCode() const { return FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }

qsizetype THttpStream::HeldBytes() const { return FLines.HeldBytes() + (FReply ? FReply->bytesAvailable() : 0); }

void THttpStream::ReadAvailable() {
  if (!FRunning || FPendingEnd)
    return;
  StartPhase(TPhase::Receiving);
  Take(FReply->readAll());
}

// Keeps the bytes read and hands on the whole lines of a successful reply; an error body is read whole at the end,
// as only then can it be told whether it is the service's error. False once the post has ended, by a limit passed
// among others: a line that grows without end is named as such before the reply's size, which it passes as well.
bool THttpStream::Take(const QByteArray &bytes) {
  FReceived += bytes.size();
  FLines.Append(bytes);
  const int status = StatusCode();
  if (status >= 200 && status < 300 && !DispatchLines())
    return false;
  if (FReceived <= MaxAnswerBytes)
    return true;
  EndWith({TRequestOutcome::Failed, AnswerTooLarge()});
  return false;
}

// Each line leaves the buffer before it is handed on, so nothing is handed on twice, even to a handler that
// lets the event loop run. False once the post has ended.
bool THttpStream::DispatchLines() {
  while (const std::optional<QByteArray> line = FLines.NextLine())
    if (!Deliver([&] { ReceiveLine(*line); }))
      return false;
  if (FLines.PendingBytes() <= MaxLineBytes)
    return true;
  EndWith({TRequestOutcome::Failed, LineTooLong()});
  return false;
}

// The post is checked by its number as well: the end procedure may already have started the next one.
bool THttpStream::Deliver(const std::function<void()> &handler) {
  const QPointer<THttpStream> self(this);
  const quint64 post = FPost;
  ++FDispatching;
  handler();
  if (!self)
    return false;
  --FDispatching;
  if (FPendingEnd && FDispatching == 0) {
    Finish(*FPendingEnd);
    return false;
  }
  return FPost == post && FRunning;
}

void THttpStream::ReplyFinished() {
  if (!FRunning || FPendingEnd)
    return;
  const int status = StatusCode();
  if (!Take(FReply->readAll()))
    return;
  if (status >= 300) {
    QString text = ServiceErrorText(FLines.TakeRest());
    if (text.isEmpty())
      text = QStringLiteral("HTTP %1 %2")
                 .arg(status)
                 .arg(FReply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString())
                 .trimmed();
    Finish({TRequestOutcome::ServerError, text});
    return;
  }
  if (status < 200) {
    Finish({TRequestOutcome::Failed, FReply->errorString()});
    return;
  }
  const QByteArray rest = FLines.TakeRest();
  if (!rest.trimmed().isEmpty() && !Deliver([&] { ReceiveUnterminatedLine(rest); }))
    return;
  if (AnswerComplete())
    Finish({TRequestOutcome::Completed, {}});
  else
    Finish({TRequestOutcome::Failed, AnswerIncomplete});
}

// What the answer held is given back here, whatever the end.
void THttpStream::Finish(const TRequestEnd &end) {
  DropReply();
  FTimer.stop();
  FLines.Clear();
  FReceived = 0;
  FRunning = false;
  FPendingEnd.reset();
  Ended(end);
}

void THttpStream::DropReply() {
  if (!FReply)
    return;
  disconnect(FReply, nullptr, this, nullptr);
  FReply->abort();
  FReply->deleteLater();
  FReply = nullptr;
}

} // namespace vantorel::ai
