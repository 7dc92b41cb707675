#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace vantorel::bench {

// The answer both AI pane benchmarks stream: 1 MB in this many pieces of this many characters.
inline constexpr int StreamPieceCount = 10000;
inline constexpr int StreamPieceSize = 100;
// Odd, so that each median is the figure of one round.
inline constexpr int StreamRounds = 5;

// One line of a streamed Ollama answer.
QByteArray NdjsonLine(const QString &content, bool done);

struct TStreamFigures {
  double TotalMs = 0;
  double LongestStallMs = 0;
  double MainThreadCpuMs = 0;
};

// Starts, then runs the event loop until done() holds, timing the whole and the longest gap between turns of the
// event loop, and taking the main thread's time on the CPU meanwhile.
TStreamFigures MeasureStream(const std::function<void()> &start, const std::function<bool()> &done);
void PrintStreamFigures(const char *name, const TStreamFigures &figures);

// One side of a comparison: Measure prepares what it needs untimed, then streams the answer once through
// MeasureStream; nothing when it could not prepare.
struct TStreamSide {
  const char *Name;
  std::function<std::optional<TStreamFigures>()> Measure;
};

// One warm-up stream of each side, then StreamRounds rounds in which the sides take turns going first. Prints every
// round and the median of each figure; false when a stream could not be measured.
bool CompareStreams(const TStreamSide &ours, const TStreamSide &baseline);

} // namespace vantorel::bench
