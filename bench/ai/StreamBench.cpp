#include "StreamBench.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace vantorel::bench {

QByteArray NdjsonLine(const QString &content, bool done) {
  return QJsonDocument(QJsonObject{{"model", "m"},
                                   {"created_at", "2025-01-01T00:00:00Z"},
                                   {"message", QJsonObject{{"role", "assistant"}, {"content", content}}},
                                   {"done", done}})
             .toJson(QJsonDocument::Compact) +
         '\n';
}

TStreamFigures MeasureStream(const std::function<void()> &start, const std::function<bool()> &done) {
  QElapsedTimer total;
  QElapsedTimer sinceTick;
  qint64 longest = 0;
  QTimer tick;
  tick.setInterval(1);
  QObject::connect(&tick, &QTimer::timeout, [&] { longest = std::max(longest, sinceTick.restart()); });
  total.start();
  sinceTick.start();
  tick.start();
  start();
  while (!done())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  return {total.elapsed(), longest};
}

void PrintStreamFigures(const char *name, const TStreamFigures &figures) {
  std::printf("%-40s %8lld ms  %8.1f us/piece  longest stall %5lld ms\n", name,
              static_cast<long long>(figures.TotalMs), 1000.0 * double(figures.TotalMs) / StreamPieceCount,
              static_cast<long long>(figures.LongestStallMs));
}

} // namespace vantorel::bench
