/*
 * Builds events one line at a time, carrying the data gathered so far across calls until a blank
 * line hands it back.
 */
#include "ai/clients/ServerSentEvents.h"

#include <utility>

namespace vantorel::ai {

std::optional<QByteArray> TServerSentEvents::ReadLine(const QByteArray &line) {
  if (line.isEmpty()) {
    // A blank line after no data lines, such as a second blank line, yields no event.
    if (!FHasData)
      return std::nullopt;
    FHasData = false;
    return std::exchange(FData, {});
  }
  if (line.startsWith(':'))
    return std::nullopt;
  const qsizetype colon = line.indexOf(':');
  // A line without a colon is all field name, so a bare "data" adds an empty data line.
  if (line.left(colon < 0 ? line.size() : colon) != "data")
    return std::nullopt;
  QByteArray value = colon < 0 ? QByteArray() : line.mid(colon + 1);
  // Only one leading space is dropped: "data:  x" gives " x".
  if (value.startsWith(' '))
    value.remove(0, 1);
  if (FHasData)
    FData += '\n';
  FData += value;
  FHasData = true;
  return std::nullopt;
}

void TServerSentEvents::Clear() {
  FData = QByteArray();
  FHasData = false;
}

} // namespace vantorel::ai
