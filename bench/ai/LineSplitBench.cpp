// Splits 64 MB of short lines with the AI clients' line splitter against a plain split of the same bytes: the reads
// gathered into one buffer, then one pass with indexOf from a moving position, each line copied out as ours does.
// Both take the same reads and hand every line to the same check (its count, its bytes and a running sum over them),
// so both do the same work and give the same output. The bytes arrive in one read of 64 MB, then in reads of 16 KiB
// as the network hands them over; one more case sends a 16 MiB line without a line feed in reads of 16 KiB, where a
// search that starts over at every read grows quadratic.
#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <cstdio>
#include <functional>
#include <vector>

#include "Median.h"
#include "ai/clients/LineSplitter.h"

namespace {

constexpr qsizetype InputBytes = 64 << 20;
constexpr qsizetype ReadSize = 16 << 10;
constexpr int RoundCount = 5; // odd, so that each median is one round's figure

struct TOutput {
  qsizetype Lines = 0;
  qsizetype Bytes = 0;
  quint64 Sum = 0;
  qsizetype OpenLine = 0; // what is left after the last line feed

  void Take(const QByteArray &line) {
    ++Lines;
    Bytes += line.size();
    Sum = Sum * 31 + quint64(qHash(line));
  }
  bool operator==(const TOutput &) const = default;
};

QByteArray ShortLines() {
  QByteArray bytes;
  bytes.reserve(InputBytes + 64);
  for (int i = 0; bytes.size() < InputBytes; ++i)
    bytes += "{\"model\":\"m\",\"n\":" + QByteArray::number(i) + (i % 3 ? "}\n" : "}\r\n");
  return bytes;
}

// Ours, fed read by read, lines taken out after every read as the clients do.
TOutput SplitOurs(const QByteArray &bytes, qsizetype readSize) {
  TOutput output;
  vantorel::ai::TLineSplitter splitter;
  for (qsizetype from = 0; from < bytes.size(); from += readSize) {
    splitter.Append(bytes.mid(from, readSize));
    while (const std::optional<QByteArray> line = splitter.NextLine())
      output.Take(*line);
  }
  output.OpenLine = splitter.PendingBytes();
  return output;
}

// The baseline: every read gathered first, then one pass.
TOutput SplitPlain(const QByteArray &source, qsizetype readSize) {
  QByteArray bytes;
  for (qsizetype from = 0; from < source.size(); from += readSize)
    bytes += source.mid(from, readSize);
  TOutput output;
  qsizetype from = 0;
  for (qsizetype lineFeed; (lineFeed = bytes.indexOf('\n', from)) >= 0; from = lineFeed + 1) {
    const qsizetype end = lineFeed > from && bytes.at(lineFeed - 1) == '\r' ? lineFeed - 1 : lineFeed;
    output.Take(bytes.mid(from, end - from));
  }
  output.OpenLine = bytes.size() - from;
  return output;
}

double TimeMs(const std::function<TOutput()> &split, TOutput &output) {
  QElapsedTimer timer;
  timer.start();
  output = split();
  return double(timer.nsecsElapsed()) / 1e6;
}

// Rounds in which the two take turns going first; false when they differ in what they give.
bool Compare(const char *name, const std::function<TOutput()> &ours, const std::function<TOutput()> &plain) {
  std::vector<double> oursMs, plainMs;
  TOutput oursOutput, plainOutput;
  for (int round = 0; round < RoundCount; ++round) {
    if (round % 2) {
      plainMs.push_back(TimeMs(plain, plainOutput));
      oursMs.push_back(TimeMs(ours, oursOutput));
    } else {
      oursMs.push_back(TimeMs(ours, oursOutput));
      plainMs.push_back(TimeMs(plain, plainOutput));
    }
    if (!(oursOutput == plainOutput)) {
      std::printf("%s: the outputs differ\n", name);
      return false;
    }
  }
  const double oursMedian = vantorel::bench::Median(oursMs);
  const double plainMedian = vantorel::bench::Median(plainMs);
  std::printf("%-42s ours %8.1f ms   plain split %8.1f ms   ratio %.2f   (%lld lines, %lld bytes open)\n", name,
              oursMedian, plainMedian, oursMedian / plainMedian, static_cast<long long>(oursOutput.Lines),
              static_cast<long long>(oursOutput.OpenLine));
  return true;
}

} // namespace

int main() {
  const QByteArray lines = ShortLines();
  const QByteArray longLine(16 << 20, 'x');
  std::printf("medians of %d rounds\n", RoundCount);
  const bool same = Compare(
                        "64 MB of short lines, one read", [&] { return SplitOurs(lines, lines.size()); },
                        [&] { return SplitPlain(lines, lines.size()); }) &&
                    Compare(
                        "64 MB of short lines, reads of 16 KiB", [&] { return SplitOurs(lines, ReadSize); },
                        [&] { return SplitPlain(lines, ReadSize); }) &&
                    Compare(
                        "a 16 MiB line still open, reads of 16 KiB", [&] { return SplitOurs(longLine, ReadSize); },
                        [&] { return SplitPlain(longLine, ReadSize); });
  return same ? 0 : 1;
}
