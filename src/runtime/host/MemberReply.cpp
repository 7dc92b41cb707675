#include "runtime/host/MemberReply.h"
#include "runtime/host/ReplyWorkers.h"
#include "shared/archive/AppArchiveMemberStream.h"

#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>

namespace vantorel {

// What the reply and its worker share; the stream is the worker's alone while it runs.
struct TMemberReply::TState {
  QMutex Mutex;
  std::unique_ptr<TAppArchiveMemberStream> Stream;
  TOpenStream OpenStream; // where Stream is still to be opened
  quint64 Size = 0;
  TMemberReply *Reply = nullptr; // cleared by the reply's destructor
  std::deque<QByteArray> Pieces; // the decrypted bytes from Position on
  qsizetype FrontTaken = 0;      // bytes of the first piece already read
  quint64 Waiting = 0;           // bytes in Pieces not read yet
  quint64 Decrypted = 0;         // bytes the worker has produced, from the member's start
  quint64 Position = 0;          // the next byte the engine gets
  bool WorkerRunning = false;
  bool ReaderWaiting = false; // a read found nothing: the next piece must say so with readyRead
  bool Finished = false;      // the member was read whole and checked
  bool Cancelled = false;
  std::optional<QString> Failure;

  // Moves up to count waiting bytes to data, or drops them when data is null; how many.
  qint64 Take(char *data, qint64 count) {
    qint64 done = 0;
    while (done < count && !Pieces.empty()) {
      const QByteArray &piece = Pieces.front();
      const qsizetype part = qsizetype(std::min<qint64>(count - done, piece.size() - FrontTaken));
      if (data)
        std::memcpy(data + done, piece.constData() + FrontTaken, size_t(part));
      done += part;
      FrontTaken += part;
      if (FrontTaken == piece.size()) {
        Pieces.pop_front();
        FrontTaken = 0;
      }
    }
    Waiting -= quint64(done);
    Position += quint64(done);
    return done;
  }
};

TMemberReply::TMemberReply(std::unique_ptr<TAppArchiveMemberStream> stream, std::shared_ptr<TReplyWorkers> workers,
                           QObject *parent)
    : QIODevice(parent), FState(std::make_shared<TState>()), FWorkers(std::move(workers)) {
  FState->Size = stream->Size();
  FState->Stream = std::move(stream);
  Start();
}

TMemberReply::TMemberReply(TOpenStream openStream, quint64 size, std::shared_ptr<TReplyWorkers> workers,
                           QObject *parent)
    : QIODevice(parent), FState(std::make_shared<TState>()), FWorkers(std::move(workers)) {
  FState->Size = size;
  FState->OpenStream = std::move(openStream);
  Start();
}

void TMemberReply::Start() {
  FState->Reply = this;
  FWorkers->ReplyCreated();
  // Unbuffered: the engine's reads come straight to readData, with no second copy kept by the device.
  QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  const QMutexLocker lock(&FState->Mutex);
  StartWorkerIfRoom();
}

TMemberReply::~TMemberReply() {
  Cancel();
  {
    const QMutexLocker lock(&FState->Mutex);
    FState->Reply = nullptr;
  }
  FWorkers->ReplyDestroyed();
}

void TMemberReply::Cancel() {
  const QMutexLocker lock(&FState->Mutex);
  FState->Cancelled = true;
  FState->Pieces.clear();
  FState->FrontTaken = 0;
  FState->Waiting = 0;
}

void TMemberReply::close() {
  Cancel();
  QIODevice::close();
}

qint64 TMemberReply::size() const { return qint64(FState->Size); }

bool TMemberReply::seek(qint64 pos) {
  {
    const QMutexLocker lock(&FState->Mutex);
    TState &state = *FState;
    if (pos < 0 || quint64(pos) < state.Position || quint64(pos) > state.Size)
      return false;
    // What is waiting before the new position goes; beyond what is decrypted, the worker keeps nothing before it.
    state.Take(nullptr, qint64(quint64(pos) - state.Position));
    state.Position = quint64(pos);
    StartWorkerIfRoom();
  }
  return QIODevice::seek(pos);
}

bool TMemberReply::atEnd() const {
  const QMutexLocker lock(&FState->Mutex);
  return FState->Finished && FState->Waiting == 0;
}

qint64 TMemberReply::writeData(const char *, qint64) { return -1; }

qint64 TMemberReply::readData(char *data, qint64 maxSize) {
  const QMutexLocker lock(&FState->Mutex);
  TState &state = *FState;
  if (state.Failure || state.Cancelled)
    return -1;
  const qint64 done = state.Take(data, maxSize);
  state.ReaderWaiting = done == 0 && !state.Finished;
  StartWorkerIfRoom();
  return done;
}

void TMemberReply::StartWorkerIfRoom() {
  TState &state = *FState;
  if (state.WorkerRunning || state.Finished || state.Failure || state.Cancelled ||
      state.Waiting > quint64((MaxWaitingPieces - 1) * PieceSize))
    return;
  state.WorkerRunning = FWorkers->Start([state = FState, workers = FWorkers.get()] { Decrypt(state, workers); });
  if (!state.WorkerRunning)
    state.Failure = QStringLiteral("the archive is closed");
}

tl::expected<qsizetype, QString> TMemberReply::ReadPiece(TState &state, QByteArray &piece) {
  if (!state.Stream) {
    auto opened = state.OpenStream();
    if (!opened)
      return tl::make_unexpected(opened.error());
    if ((*opened)->Size() != state.Size)
      return tl::make_unexpected(QStringLiteral("the member's size is wrong"));
    state.Stream = std::move(*opened);
  }
  return state.Stream->Read(piece.data(), piece.size());
}

void TMemberReply::Decrypt(const std::shared_ptr<TState> &shared, const TReplyWorkers *workers) {
  TState &state = *shared;
  quint64 decrypted = state.Decrypted; // only this worker changes it while it runs
  for (;;) {
    // A small member takes a piece of its own size (at least a byte: the read that ends the member checks it).
    QByteArray piece(qsizetype(std::clamp<quint64>(state.Size - decrypted, 1, PieceSize)), Qt::Uninitialized);
    const auto read = ReadPiece(state, piece);
    const QMutexLocker lock(&state.Mutex);
    if (!read) {
      state.Failure = read.error();
    } else {
      const quint64 start = state.Decrypted;
      state.Decrypted += quint64(*read);
      decrypted = state.Decrypted;
      state.Finished = *read == 0 || state.Decrypted == state.Size;
      // Bytes before a position the engine sought to are not kept.
      if (state.Decrypted > state.Position && !state.Cancelled) {
        piece.truncate(*read);
        piece.remove(0, qsizetype(start < state.Position ? state.Position - start : 0));
        state.Waiting += quint64(piece.size());
        state.Pieces.push_back(std::move(piece));
      }
    }
    if (state.ReaderWaiting && state.Reply) {
      state.ReaderWaiting = false;
      // The engine waits for readyRead on the reply's own thread; a queued call to a reply destroyed meanwhile
      // is dropped with it.
      TMemberReply *reply = state.Reply;
      QMetaObject::invokeMethod(reply, [reply] { emit reply->readyRead(); }, Qt::QueuedConnection);
    }
    if (workers->IsClosed() && !state.Finished)
      state.Failure = QStringLiteral("the archive is closed");
    const bool ended = state.Finished || state.Failure || state.Cancelled;
    if (ended || state.Waiting >= quint64(MaxWaitingPieces * PieceSize)) {
      state.WorkerRunning = false;
      if (ended)
        state.Stream.reset();
      return;
    }
  }
}

} // namespace vantorel
