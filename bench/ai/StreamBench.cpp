#include "StreamBench.h"

#include "Median.h"
#include "ThreadCpu.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace vantorel::bench {

namespace {

// The main thread's time on the CPU so far, in ms. It carries the process's name, as do threads that never name
// themselves.
double MainThreadCpuMs() {
  const qint64 pid = QCoreApplication::applicationPid();
  QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
  const QString name = comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readLine().trimmed()) : QString();
  return ThreadCpuOf({pid}).value(name + u'/' + name) / 1e6;
}

TStreamFigures Medians(const std::vector<TStreamFigures> &runs) {
  const auto median = [&runs](double TStreamFigures::*figure) {
    std::vector<double> values;
    for (const TStreamFigures &run : runs)
      values.push_back(run.*figure);
    return Median(values);
  };
  return {median(&TStreamFigures::TotalMs), median(&TStreamFigures::LongestStallMs),
          median(&TStreamFigures::MainThreadCpuMs)};
}

// Adds one stream of the side to runs; false when it could not be measured.
bool MeasureOnce(const TStreamSide &side, std::vector<TStreamFigures> &runs) {
  const std::optional<TStreamFigures> figures = side.Measure();
  if (figures)
    runs.push_back(*figures);
  return figures.has_value();
}

} // namespace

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
  const double cpuBefore = MainThreadCpuMs();
  total.start();
  sinceTick.start();
  tick.start();
  start();
  while (!done())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  const double totalMs = double(total.elapsed());
  return {totalMs, double(longest), MainThreadCpuMs() - cpuBefore};
}

void PrintStreamFigures(const char *name, const TStreamFigures &figures) {
  std::printf("%-40s %8.0f ms  %8.1f us/piece  longest stall %5.0f ms  main thread CPU %6.0f ms\n", name,
              figures.TotalMs, 1000.0 * figures.TotalMs / StreamPieceCount, figures.LongestStallMs,
              figures.MainThreadCpuMs);
}

bool CompareStreams(const TStreamSide &ours, const TStreamSide &baseline) {
  // The first stream of each side loads and fills what the later ones find ready: it is not counted.
  if (!ours.Measure() || !baseline.Measure())
    return false;
  std::vector<TStreamFigures> oursRuns, baselineRuns;
  for (int round = 0; round < StreamRounds; ++round) {
    // Each side goes first in every other round: neither gets the machine's quieter moments by its place.
    const bool oursFirst = round % 2 == 0;
    const bool measured = oursFirst ? MeasureOnce(ours, oursRuns) && MeasureOnce(baseline, baselineRuns)
                                    : MeasureOnce(baseline, baselineRuns) && MeasureOnce(ours, oursRuns);
    if (!measured)
      return false;
    std::printf("round %d, %s first:\n", round + 1, (oursFirst ? ours : baseline).Name);
    PrintStreamFigures(ours.Name, oursRuns.back());
    PrintStreamFigures(baseline.Name, baselineRuns.back());
  }
  std::printf("median of %d rounds:\n", StreamRounds);
  PrintStreamFigures(ours.Name, Medians(oursRuns));
  PrintStreamFigures(baseline.Name, Medians(baselineRuns));
  return true;
}

} // namespace vantorel::bench
