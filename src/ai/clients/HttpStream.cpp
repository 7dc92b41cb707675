#include "ai/clients/HttpStream.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace vantorel::ai {

namespace {

const QString KAnswerIncomplete = QStringLiteral("The answer ended before it was complete.");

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
  FLines.Clear();
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
  for (const auto &[name, value] : headers)
    request.setRawHeader(name, value);
  FReply = FManager->post(request, body);
  connect(FReply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64) {
    if (sent > 0 && FPhase != TPhase::Receiving)
      StartPhase(TPhase::Sending);
  });
  connect(FReply, &QNetworkReply::requestSent, this, [this] { StartPhase(TPhase::Receiving); });
  connect(FReply, &QNetworkReply::metaDataChanged, this, [this] { StartPhase(TPhase::Receiving); });
  connect(FReply, &QNetworkReply::readyRead, this, &THttpStream::ReadAvailable);
  connect(FReply, &QNetworkReply::finished, this, &THttpStream::ReplyFinished);
  StartPhase(TPhase::Connecting);
}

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
    EndWith({TRequestOutcome::TimedOut, QStringLiteral("The server sent nothing within the time limit (%1 s).").arg(FResponseTimeout)});
    break;
  }
}

void THttpStream::ReceiveUnterminatedLine(const QByteArray &) {}

int THttpStream::StatusCode() const { return FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }

void THttpStream::ReadAvailable() {
  if (!FRunning)
    return;
  StartPhase(TPhase::Receiving);
  FLines.Append(FReply->readAll());
  const int status = StatusCode();
  // An error body is read whole at the end: only then can it be told whether it is the service's error.
  if (status >= 200 && status < 300)
    DispatchLines();
}

// Each line leaves the buffer before it is handed on, so nothing is handed on twice, even to a handler that
// lets the event loop run. False once the post has ended.
bool THttpStream::DispatchLines() {
  while (const std::optional<QByteArray> line = FLines.NextLine())
    if (!Deliver([&] { ReceiveLine(*line); }))
      return false;
  return true;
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
  if (!FRunning)
    return;
  const int status = StatusCode();
  FLines.Append(FReply->readAll());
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
  if (!DispatchLines())
    return;
  const QByteArray rest = FLines.TakeRest();
  if (!rest.trimmed().isEmpty() && !Deliver([&] { ReceiveUnterminatedLine(rest); }))
    return;
  if (AnswerComplete())
    Finish({TRequestOutcome::Completed, {}});
  else
    Finish({TRequestOutcome::Failed, KAnswerIncomplete});
}

void THttpStream::Finish(const TRequestEnd &end) {
  DropReply();
  FTimer.stop();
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
