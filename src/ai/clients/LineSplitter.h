#pragma once

#include <QByteArray>
#include <optional>

namespace vantorel::ai {

// Cuts a stream of bytes into lines at line feeds, in time linear in the bytes however they arrive: a line is
// copied out once, the buffer's front is given back only when at least half of it has been read, and a line still
// open is searched for its end only in the bytes that came since the last search.
class TLineSplitter {
public:
  void Append(const QByteArray &bytes);
  // The next whole line without its line feed (nor a carriage return before it); nothing while the next line has
  // not ended yet.
  std::optional<QByteArray> NextLine();
  // The bytes after the last line handed out: once NextLine gives nothing, the length of the line still open.
  qsizetype PendingBytes() const { return FBuffer.size() - FStart; }
  // Everything after the last line handed out; the splitter is empty afterwards.
  QByteArray TakeRest();
  // Empties the splitter and gives its memory back.
  void Clear();
  // The memory the splitter holds.
  qsizetype HeldBytes() const { return FBuffer.capacity(); }

private:
  QByteArray FBuffer;
  qsizetype FStart = 0;      // where the next line begins
  qsizetype FSearchFrom = 0; // no line feed lies between FStart and this
};

} // namespace vantorel::ai
