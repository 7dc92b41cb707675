#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vantorel {

// Reads and encrypts the members of an archive on worker threads, several members at once, and hands each
// member's encrypted bytes over in order, piece by piece, to the one thread that writes the archive. Workers read
// ahead of the writer only up to a fixed number of bytes, so memory stays bounded whatever the members' sizes; the
// member being written is never held back by that bound, so the writer always gets its next piece.
class TParallelEncryption {
public:
  // One member's plain bytes: a file, read when its turn comes, or bytes held already.
  struct TSource {
    QString FilePath; // empty: Bytes
    QByteArray Bytes;
    qint64 Size = 0;      // a file that holds fewer bytes fails its member
    quint8 CheckByte = 0; // ends the member's encryption header
  };
  struct TPiece {
    enum TKind { Data, End, Failed } Kind = Data;
    QByteArray Bytes;  // Data: encrypted, the encryption header in front of the first piece
    qint64 Plain = 0;  // Data: how many plain bytes these are
    quint32 Crc32 = 0; // End: of the member's plain bytes
    QString Error;     // Failed
  };

  TParallelEncryption(QList<TSource> sources, const QByteArray &password);
  ~TParallelEncryption(); // stops the workers and waits for them
  TParallelEncryption(const TParallelEncryption &) = delete;
  TParallelEncryption &operator=(const TParallelEncryption &) = delete;

  // The next piece of the member; waits for it. Members are taken in order, each up to its End or Failed piece.
  TPiece Next(qsizetype member);
  // The CRC of a member whose pieces are all encrypted already; none while it is still being read.
  std::optional<quint32> FinishedCrc32(qsizetype member);

private:
  void Work();
  void EncryptMember(qsizetype member);
  // False once the workers are to stop.
  bool Push(qsizetype member, TPiece piece);
  bool MayPush(qsizetype member, qint64 bytes) const;

  const QList<TSource> FSources;
  const QByteArray FPassword;
  struct TSlot {
    std::deque<TPiece> Pieces; // waiting for the writer
    bool WorkerWaiting = false;
  };

  std::vector<TSlot> FSlots; // per member
  std::mutex FMutex;
  std::condition_variable FWorkersWake;
  std::condition_variable FWriterWake;
  qsizetype FNextMember = 0;
  qsizetype FWriting = 0;  // the member the writer is at
  qint64 FQueuedBytes = 0; // in the slots
  bool FWriterWaiting = false;
  bool FStopping = false;
  std::vector<std::thread> FWorkers;
};

} // namespace vantorel
