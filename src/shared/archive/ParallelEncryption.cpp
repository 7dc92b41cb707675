/*
 * Worker threads started by the constructor each claim the lowest member index not yet taken,
 * under FMutex, and encrypt that member into its own slot as a queue of pieces. The writer calls
 * Next for one member at a time. That moves FWriting forward, and the writer blocks on FWriterWake
 * while the slot is empty. Push holds a worker back on FWorkersWake while MayPush refuses, and
 * Next wakes the workers when the written member changes or queued bytes fall back under the
 * resume mark. Each member's queue ends in an End piece with the CRC or a Failed piece, unless the
 * destructor's FStopping cuts it short.
 */
#include "shared/archive/ParallelEncryption.h"

#include "shared/archive/TraditionalCipher.h"

#include <QBuffer>
#include <QFile>
#include <QThread>
#include <memory>
#include <zlib.h>

namespace vantorel {

namespace {

// Plain bytes per Data piece: a 600 KiB file gives pieces of 256, 256 and 88 KiB, then End.
constexpr qint64 PieceSize = 256 * 1024;
// Read ahead of the writer: enough for hundreds of small members, so that the writer seldom waits for a worker.
constexpr qint64 ReadAheadBytes = 16 * 1024 * 1024;
// Workers held back by that bound go on once the writer has taken half of it, not at every piece it takes.
constexpr qint64 ResumeBelowBytes = ReadAheadBytes / 2;
constexpr size_t PiecesOfWrittenMember = 4; // the member being written streams through this many pieces
constexpr int MaxWorkers = 8;

// Held bytes go through a QBuffer so both kinds of source are read the same way; null when the
// device does not open.
std::unique_ptr<QIODevice> OpenSource(const TParallelEncryption::TSource &source) {
  std::unique_ptr<QIODevice> device;
  if (source.FilePath.isEmpty()) {
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(source.Bytes);
    device = std::move(buffer);
  } else {
    device = std::make_unique<QFile>(source.FilePath);
  }
  if (!device->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
    return nullptr;
  return device;
}

// Reads exactly size bytes, however the device splits them; false when it ends or fails first.
bool ReadFully(QIODevice &device, char *data, qint64 size) {
  while (size > 0) {
    const qint64 got = device.read(data, size);
    if (got <= 0)
      return false;
    data += got;
    size -= got;
  }
  return true;
}

TParallelEncryption::TPiece Failure(const QString &error) {
  TParallelEncryption::TPiece piece;
  piece.Kind = TParallelEncryption::TPiece::Failed;
  piece.Error = error;
  return piece;
}

} // namespace

TParallelEncryption::TParallelEncryption(QList<TSource> sources, const QByteArray &password)
    : FSources(std::move(sources)), FPassword(password), FSlots(size_t(FSources.size())) {
  // Ideal thread count clamped to 1..8, then to the number of sources: 12 cores with 3 sources
  // gives 3 workers, with 20 sources 8, with none 0.
  const qsizetype workers = qMin<qsizetype>(qBound(1, QThread::idealThreadCount(), MaxWorkers), FSources.size());
  for (qsizetype i = 0; i < workers; ++i)
    FWorkers.emplace_back([this] { Work(); });
}

TParallelEncryption::~TParallelEncryption() {
  {
    // FStopping is set under the mutex, so a worker between its check and its wait cannot miss the
    // wake; its Push then returns false.
    const std::lock_guard lock(FMutex);
    FStopping = true;
  }
  FWorkersWake.notify_all();
  for (std::thread &worker : FWorkers)
    worker.join();
}

TParallelEncryption::TPiece TParallelEncryption::Next(qsizetype member) {
  std::unique_lock lock(FMutex);
  TSlot &slot = FSlots[size_t(member)];
  // The member's worker may have been held back by the bound before this member's turn came.
  bool wakeWorkers = member != FWriting && slot.WorkerWaiting;
  // Set before waiting, so that MayPush lets this member's worker push by piece count even when
  // the byte bound is full.
  FWriting = member;
  if (slot.Pieces.empty()) {
    if (wakeWorkers)
      FWorkersWake.notify_all();
    wakeWorkers = false;
    FWriterWaiting = true;
    FWriterWake.wait(lock, [&] { return !slot.Pieces.empty(); });
    FWriterWaiting = false;
  }
  TPiece piece = std::move(slot.Pieces.front());
  slot.Pieces.pop_front();
  const qint64 before = FQueuedBytes;
  FQueuedBytes -= piece.Bytes.size();
  // Example: 8.1 MiB queued, a 256 KiB piece taken leaves 7.85 MiB, which crosses the 8 MiB mark
  // and wakes the workers.
  wakeWorkers = wakeWorkers || slot.WorkerWaiting || (before > ResumeBelowBytes && FQueuedBytes <= ResumeBelowBytes);
  // Notifying after unlocking lets woken workers take the mutex at once.
  lock.unlock();
  if (wakeWorkers)
    FWorkersWake.notify_all();
  return piece;
}

std::optional<quint32> TParallelEncryption::FinishedCrc32(qsizetype member) {
  const std::lock_guard lock(FMutex);
  const std::deque<TPiece> &pieces = FSlots[size_t(member)].Pieces;
  // An empty slot, whether not yet pushed to or already drained by Next, or a Failed last piece,
  // gives no CRC.
  if (pieces.empty() || pieces.back().Kind != TPiece::End)
    return std::nullopt;
  return pieces.back().Crc32;
}

void TParallelEncryption::Work() {
  for (;;) {
    std::unique_lock lock(FMutex);
    if (FStopping || FNextMember >= FSources.size())
      return;
    // Members are claimed in index order, so the earliest unwritten ones are encrypted first.
    const qsizetype member = FNextMember++;
    lock.unlock();
    EncryptMember(member);
  }
}

void TParallelEncryption::EncryptMember(qsizetype member) {
  const TSource &source = FSources[member];
  const std::unique_ptr<QIODevice> device = OpenSource(source);
  if (!device) {
    Push(member, Failure(QStringLiteral("cannot read \"%1\"").arg(source.FilePath)));
    return;
  }
  TTraditionalCipher cipher(FPassword);
  QByteArray header = cipher.Header(source.CheckByte);
  uLong crc = crc32(0, nullptr, 0);
  qint64 remaining = source.Size;
  // A do-while, so a zero-size member still yields one Data piece holding only the encryption
  // header.
  do {
    TPiece piece;
    piece.Plain = qMin(remaining, PieceSize);
    // Only the first piece carries the header; clearing it keeps it out of later pieces.
    piece.Bytes = header;
    header.clear();
    const qsizetype at = piece.Bytes.size();
    piece.Bytes.resize(at + piece.Plain);
    char *plain = piece.Bytes.data() + at;
    // A file that shrank since it was added fails its member rather than giving a short one.
    if (!ReadFully(*device, plain, piece.Plain)) {
      Push(member, Failure(QStringLiteral("\"%1\" changed while it was read").arg(source.FilePath)));
      return;
    }
    // The CRC covers the plain bytes, so it is taken before Encrypt overwrites them in place.
    crc = crc32(crc, reinterpret_cast<const Bytef *>(plain), uInt(piece.Plain));
    cipher.Encrypt(plain, piece.Plain);
    remaining -= piece.Plain;
    // Stopping ends the member without an End piece.
    if (!Push(member, std::move(piece)))
      return;
  } while (remaining > 0);
  TPiece end;
  end.Kind = TPiece::End;
  end.Crc32 = quint32(crc);
  Push(member, std::move(end));
}

bool TParallelEncryption::MayPush(qsizetype member, qint64 bytes) const {
  // FWriting starts at 0, so member 0 is held by piece count from the start.
  if (member == FWriting)
    return FSlots[size_t(member)].Pieces.size() < PiecesOfWrittenMember;
  // Example: 15.9 MiB queued plus a 256 KiB piece exceeds 16 MiB, so the worker waits.
  return FQueuedBytes + bytes <= ReadAheadBytes;
}

bool TParallelEncryption::Push(qsizetype member, TPiece piece) {
  std::unique_lock lock(FMutex);
  TSlot &slot = FSlots[size_t(member)];
  if (!MayPush(member, piece.Bytes.size())) {
    slot.WorkerWaiting = true;
    // The predicate is checked again on each wake, since FWriting may have reached this member
    // meanwhile.
    FWorkersWake.wait(lock, [&] { return FStopping || MayPush(member, piece.Bytes.size()); });
    slot.WorkerWaiting = false;
  }
  if (FStopping)
    return false;
  FQueuedBytes += piece.Bytes.size();
  slot.Pieces.push_back(std::move(piece));
  // The writer only ever waits on the member it is writing, so other members' pushes do not wake
  // it.
  const bool wakeWriter = FWriterWaiting && member == FWriting;
  lock.unlock();
  if (wakeWriter)
    FWriterWake.notify_one();
  return true;
}

} // namespace vantorel
