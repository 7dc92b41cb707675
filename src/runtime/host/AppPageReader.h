#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace vantorel {

// Collects a page's bytes from a device that fills as a worker decrypts them, on the thread that created the
// reader, so that a page opened in the window never has that thread decrypt it. Destroying the reader stops it.
class TAppPageReader : public QObject {
  Q_OBJECT

public:
  // Nothing for a page longer than the limit or one that failed to read.
  using TOnRead = std::function<void(std::optional<QByteArray> bytes)>;

  // Reads body no further than one byte past limit; onRead runs once, from the event loop, never from here. It may
  // not destroy the reader (deleteLater may).
  TAppPageReader(std::unique_ptr<QIODevice> body, qsizetype limit, TOnRead onRead, QObject *parent = nullptr);

private:
  void Drain();
  void Finish(std::optional<QByteArray> bytes);

  std::unique_ptr<QIODevice> FBody;
  qsizetype FLimit;
  TOnRead FOnRead;
  QByteArray FBytes;
  bool FFinished = false;
};

} // namespace vantorel
