#pragma once

#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>
#include <tl/expected.hpp>

namespace vantorel {

class TAppArchiveMemberStream;
class TReplyWorkers;

// An archive member for the web engine, decrypted by a worker thread a piece ahead of the engine's reads: the first
// bytes leave at once, no more than a few pieces wait in memory (the worker pauses while they do), and a damaged
// member fails the request where it would otherwise end. The engine reads on a thread of its own, which is why every
// call locks; closing or destroying the reply stops its worker at its next piece.
class TMemberReply final : public QIODevice {
  Q_OBJECT

public:
  static constexpr qsizetype PieceSize = 256 * 1024;
  static constexpr int MaxWaitingPieces = 4;

  using TOpenStream = std::function<tl::expected<std::unique_ptr<TAppArchiveMemberStream>, QString>()>;

  // Open for reading, the worker started.
  TMemberReply(std::unique_ptr<TAppArchiveMemberStream> stream, std::shared_ptr<TReplyWorkers> workers,
               QObject *parent = nullptr);
  // The same for a member of the given size whose stream the worker opens before its first piece: opening a
  // member's own archive handle reads the archive's whole directory, which the calling thread need not wait for.
  TMemberReply(TOpenStream openStream, quint64 size, std::shared_ptr<TReplyWorkers> workers, QObject *parent = nullptr);
  ~TMemberReply() override;

  // Not sequential: the engine may seek forward once before it reads (a range request), though only forward.
  bool isSequential() const override { return false; }
  qint64 size() const override;
  bool seek(qint64 pos) override;
  // True only once the member was read whole and checked.
  bool atEnd() const override;
  void close() override;

protected:
  qint64 readData(char *data, qint64 maxSize) override;
  qint64 writeData(const char *data, qint64 maxSize) override;

private:
  struct TState;
  void Start();
  // Opens the stream first where it is still to be opened.
  static tl::expected<qsizetype, QString> ReadPiece(TState &state, QByteArray &piece);
  static void Decrypt(const std::shared_ptr<TState> &state, const TReplyWorkers *workers);
  // With the lock held: starts the worker when it is not running and the waiting pieces leave room.
  void StartWorkerIfRoom();
  void Cancel();

  std::shared_ptr<TState> FState;
  std::shared_ptr<TReplyWorkers> FWorkers;
};

} // namespace vantorel
