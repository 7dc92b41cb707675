// The line splitter: the same lines however the bytes are cut, and nothing held once it is emptied.
#include <gtest/gtest.h>

#include <QList>

#include "ai/clients/LineSplitter.h"

using vantorel::ai::TLineSplitter;

namespace {

// Lines end at each line feed, and a carriage return just before it is dropped. "first\r\n" gives
// "first", a bare "\n" or "\r\n" gives an empty line, and the lone "\r" inside "third \r x" stays
// in the text. "open\r" has no line feed, so it stays pending as 5 bytes, with its carriage return
// kept.
const QByteArray Input = "first\r\n\nsecond\n\r\nthird \r x\nopen\r";
const QList<QByteArray> Lines = {"first", "", "second", "", "third \r x"};

// Feeds the bytes in blocks ending at the given offsets, taking the lines out after every block.
QList<QByteArray> Split(TLineSplitter &splitter, const QByteArray &bytes, const QList<qsizetype> &cuts) {
  QList<QByteArray> lines;
  qsizetype from = 0;
  // The last block always runs to the end of the bytes. Equal cuts, or a cut at 0, give empty
  // blocks, and these must add no line.
  for (const qsizetype cut : cuts + QList<qsizetype>{bytes.size()}) {
    splitter.Append(bytes.mid(from, cut - from));
    from = cut;
    while (const std::optional<QByteArray> line = splitter.NextLine())
      lines.append(*line);
  }
  return lines;
}

} // namespace

TEST(LineSplitter, AnyCutGivesTheSameLines) {
  // Every pair of cut offsets, each from 0 to the input's size, including cuts that fall between a
  // "\r" and its "\n".
  for (qsizetype first = 0; first <= Input.size(); ++first)
    for (qsizetype second = first; second <= Input.size(); ++second) {
      SCOPED_TRACE(testing::Message() << "cut at " << first << " and " << second);
      TLineSplitter splitter;
      ASSERT_EQ(Split(splitter, Input, {first, second}), Lines);
      EXPECT_EQ(splitter.PendingBytes(), 5) << "the open line";
      // TakeRest hands out the open line as it stands and leaves nothing pending.
      EXPECT_EQ(splitter.TakeRest(), "open\r");
      EXPECT_EQ(splitter.PendingBytes(), 0);
    }
  QList<qsizetype> everyByte;
  for (qsizetype i = 1; i < Input.size(); ++i)
    everyByte.append(i);
  TLineSplitter splitter;
  EXPECT_EQ(Split(splitter, Input, everyByte), Lines) << "one byte at a time";
}

TEST(LineSplitter, ReadingOnAfterManyLinesKeepsTheOrder) {
  QByteArray bytes;
  QList<QByteArray> expected;
  for (int i = 0; i < 5000; ++i) {
    expected.append(QByteArray::number(i));
    bytes += expected.last() + '\n';
  }
  QList<qsizetype> cuts;
  // A first block of 7 bytes, then blocks of 97, fall across line ends. The 5000 lines make the
  // splitter keep reading long after its first lines were taken.
  for (qsizetype cut = 7; cut < bytes.size(); cut += 97)
    cuts.append(cut);
  TLineSplitter splitter;
  EXPECT_EQ(Split(splitter, bytes, cuts), expected);
}

TEST(LineSplitter, ClearGivesTheMemoryBack) {
  TLineSplitter splitter;
  // One MiB with no line feed gives no line, and all of it stays pending until Clear. After Clear
  // the splitter works as new.
  splitter.Append(QByteArray(1 << 20, 'x'));
  EXPECT_FALSE(splitter.NextLine());
  EXPECT_EQ(splitter.PendingBytes(), 1 << 20);
  EXPECT_GE(splitter.HeldBytes(), 1 << 20);
  splitter.Clear();
  EXPECT_EQ(splitter.HeldBytes(), 0);
  EXPECT_EQ(splitter.PendingBytes(), 0);
  splitter.Append("again\n");
  EXPECT_EQ(splitter.NextLine(), QByteArray("again"));
}
