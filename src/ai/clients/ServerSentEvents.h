#pragma once

#include <QByteArray>
#include <optional>

namespace vantorel::ai {

// Gathers the data lines of an event stream into events: an event ends at a blank line, lines beginning with ":"
// are comments, fields other than "data" are not needed here.
class TServerSentEvents {
public:
  // The event's data (its data lines joined by line feeds) when this line ends an event that has data.
  std::optional<QByteArray> ReadLine(const QByteArray &line);
  // Empties the event under way and gives its memory back.
  void Clear();
  qsizetype HeldBytes() const { return FData.capacity(); }

private:
  QByteArray FData;
  bool FHasData = false;
};

} // namespace vantorel::ai
