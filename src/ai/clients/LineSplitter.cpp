#include "ai/clients/LineSplitter.h"

namespace vantorel::ai {

void TLineSplitter::Append(const QByteArray &bytes) {
  // Moving the unread rest to the front costs no more than the reads that went before it.
  if (FStart > 0 && FStart >= FBuffer.size() - FStart) {
    FBuffer.remove(0, FStart);
    FSearchFrom -= FStart;
    FStart = 0;
  }
  FBuffer += bytes;
}

std::optional<QByteArray> TLineSplitter::NextLine() {
  const qsizetype lineFeed = FBuffer.indexOf('\n', FSearchFrom);
  if (lineFeed < 0) {
    FSearchFrom = FBuffer.size();
    return std::nullopt;
  }
  qsizetype end = lineFeed;
  if (end > FStart && FBuffer.at(end - 1) == '\r')
    --end;
  QByteArray line = FBuffer.mid(FStart, end - FStart);
  FStart = FSearchFrom = lineFeed + 1;
  return line;
}

QByteArray TLineSplitter::TakeRest() {
  QByteArray rest = FBuffer.mid(FStart);
  Clear();
  return rest;
}

void TLineSplitter::Clear() {
  FBuffer = QByteArray();
  FStart = FSearchFrom = 0;
}

} // namespace vantorel::ai
