#include "ai/clients/HttpStream.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <cstring>
#include <utility>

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

// The request's body, which the network's thread asks the caller's thread for piece by piece once its own reply
// exists: the read-ahead limit given before each read reaches that reply ahead of the piece, so it holds before
// the server has the whole request and can answer.
class TRequestBody : public QIODevice {
public:
  TRequestBody(const QByteArray &body, std::function<void()> beforeRead, QObject *parent)
      : QIODevice(parent), FBody(body), FBeforeRead(std::move(beforeRead)) {
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  }

  bool isSequential() const override { return false; }
  qint64 size() const override { return FBody.size(); }

protected:
  qint64 readData(char *data, qint64 maxSize) override {
    FBeforeRead();
    const qint64 count = qBound(qint64(0), FBody.size() - pos(), maxSize);
    std::memcpy(data, FBody.constData() + pos(), size_t(count));
    return count;
  }
  qint64 writeData(const char *, qint64) override { return -1; }

private:
  QByteArray FBody;
  std::function<void()> FBeforeRead;
};

} // namespace

THttpStream::THttpStream(QObject *parent) : QObject(parent), FManager(new QNetworkAccessManager(this)) {
  FTimer.setSingleShot(true);
  connect(&FTimer, &QTimer::timeout, this, &THttpStream::TimeLimitReached);
  FAnswerTimer.setSingleShot(true);
  connect(&FAnswerTimer, &QTimer::timeout, this, [this] {
    EndWith({TRequestOutcome::TimedOut,
             QStringLiteral("The answer did not end within the time limit (%1 s).").arg(FAnswerTimeLimit)});
  });
}

THttpStream::~THttpStream() { DropReply(); }

void THttpStream::Stop() {
  if (!FRunning || FEnding)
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
  // Taken from the body as the network sends it, not copied ahead: only then is the limit sure to come first.
  request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
  request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
  const auto limit = [this] { LimitReadAhead(); };
  auto *device = new TRequestBody(body, limit, this);
  FReply = FManager->post(request, device);
  device->setParent(FReply);
  connect(FReply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64) {
    if (sent > 0 && FPhase != TPhase::Receiving)
      StartPhase(TPhase::Sending);
  });
  connect(FReply, &QNetworkReply::requestSent, this, [this] { StartPhase(TPhase::Receiving); });
  connect(FReply, &QNetworkReply::metaDataChanged, this, [this] { StartPhase(TPhase::Receiving); });
  connect(FReply, &QNetworkReply::readyRead, this, &THttpStream::ReadAvailable);
  connect(FReply, &QNetworkReply::finished, this, &THttpStream::ReplyFinished);
  StartPhase(TPhase::Connecting);
  FAnswerTimer.start(FAnswerTimeLimit * 1000);
}

// The network's thread reads no further ahead of this one than this, so a server faster than the reader fills no
// memory, and the reading stops near the answer's limit. The network's thread heeds the size only once its own
// reply exists, which is after the post returns: it is given as that thread asks for the body.
void THttpStream::LimitReadAhead() {
  if (FReply)
    FReply->setReadBufferSize(ReadAheadBytes);
}

void THttpStream::EndWith(const TRequestEnd &end) {
  if (!FRunning || FEnding)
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

void THttpStream::Ending(const TRequestEnd &) {}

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

// What the answer held is given back here, whatever the end. The end is a copy of its own: it may have been the
// pending one, which is cleared here.
void THttpStream::Finish(TRequestEnd end) {
  DropReply();
  FTimer.stop();
  FAnswerTimer.stop();
  FLines.Clear();
  FReceived = 0;
  FPendingEnd.reset();
  const QPointer<THttpStream> self(this);
  FEnding = true;
  Ending(end);
  if (!self)
    return;
  FEnding = false;
  FRunning = false;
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
