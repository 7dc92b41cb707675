#include "runtime/host/AppPageReader.h"

#include <algorithm>

namespace vantorel {

namespace {
constexpr qint64 ReadSize = 64 * 1024;
}

TAppPageReader::TAppPageReader(std::unique_ptr<QIODevice> body, qsizetype limit, TOnRead onRead, QObject *parent)
    : QObject(parent), FBody(std::move(body)), FLimit(limit), FOnRead(std::move(onRead)) {
  connect(FBody.get(), &QIODevice::readyRead, this, &TAppPageReader::Drain);
  // The caller may be in the middle of a navigation, where the page cannot be shown yet.
  QMetaObject::invokeMethod(this, &TAppPageReader::Drain, Qt::QueuedConnection);
}

void TAppPageReader::Drain() {
  while (!FFinished) {
    // A byte past the limit tells the page is too long, without reading the rest of it.
    const qint64 wanted = std::min<qint64>(ReadSize, FLimit + 1 - FBytes.size());
    const qsizetype had = FBytes.size();
    FBytes.resize(had + wanted);
    const qint64 read = FBody->read(FBytes.data() + had, wanted);
    FBytes.resize(had + std::max<qint64>(read, 0));
    if (read < 0 || FBytes.size() > FLimit)
      return Finish(std::nullopt);
    if (read == 0 && FBody->atEnd())
      return Finish(std::move(FBytes));
    if (read == 0)
      return; // readyRead comes when the worker has more
  }
}

void TAppPageReader::Finish(std::optional<QByteArray> bytes) {
  FFinished = true;
  // Closing stops the worker and drops what it decrypted ahead.
  FBody->close();
  const TOnRead onRead = std::move(FOnRead);
  onRead(std::move(bytes));
}

} // namespace vantorel
