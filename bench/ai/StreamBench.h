#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace vantorel::bench {

// The answer both AI pane benchmarks stream: 1 MB in this many pieces of this many characters.
inline constexpr int StreamPieceCount = 10000;
inline constexpr int StreamPieceSize = 100;

// One line of a streamed Ollama answer.
QByteArray NdjsonLine(const QString &content, bool done);

struct TStreamFigures {
  qint64 TotalMs = 0;
  qint64 LongestStallMs = 0;
};

// Starts, then runs the event loop until done() holds, timing the whole and the longest gap between turns of the
// event loop.
TStreamFigures MeasureStream(const std::function<void()> &start, const std::function<bool()> &done);
void PrintStreamFigures(const char *name, const TStreamFigures &figures);

} // namespace vantorel::bench
