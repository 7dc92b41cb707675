/*
 * Checks rewriting resources inside a real program: a copy of /bin/echo is changed through Begin,
 * Update and End, read back with TResourceTable, run, and checked with readelf. Further tests keep
 * bytes appended after the image, leave the file byte for byte unchanged on discard, refuse files
 * that are no program, and refuse damaged section data.
 */
#include "platform/ElfImage.h"
#include "platform/ResourceUpdate.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vantorel::platform;
using namespace vantorel::test;

namespace {

const TResourceKey VersionKey{TResourceKey::Version(), TResourceKey::Id(1), 1033};
const TResourceKey Group{TResourceKey::GroupIcon(), TResourceKey::Named(QStringLiteral("mainicon")), 1033};

// An ordinary program of the system, built by no one of us: a copy that still echoes runs.
QString CopyOfEcho(const QTemporaryDir &dir) {
  const QString path = dir.filePath(QStringLiteral("echo"));
  EXPECT_TRUE(QFile::copy(QStringLiteral("/bin/echo"), path));
  return path;
}

// echo given two words prints "still runs" and a newline; readelf must accept the file and list
// the resource section.
void ExpectStillRunsAndParses(const QString &path) {
  const TProgramRun run = RunProgram(path, {QStringLiteral("still"), QStringLiteral("runs")});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Output, QStringLiteral("still runs\n"));
  const TProgramRun readelf = RunProgram(QStringLiteral("readelf"), {QStringLiteral("-S"), QStringLiteral("-W"), path});
  EXPECT_EQ(readelf.ExitCode, 0) << readelf.Output.toStdString();
  EXPECT_FALSE(readelf.Output.contains(QStringLiteral("Warning")) || readelf.Output.contains(QStringLiteral("Error")))
      << readelf.Output.toStdString();
  EXPECT_TRUE(readelf.Output.contains(QString::fromLatin1(TResourceTable::SectionName())));
}

// End(false) writes the change, while End(true) discards it, as the discard test shows; empty data
// deletes the key.
void Rewrite(const QString &path, const TResourceKey &key, const QByteArray &data) {
  auto update = TResourceUpdate::Begin(path, false);
  ASSERT_TRUE(update.has_value()) << update.error().toStdString();
  update->Update(key, data);
  const auto ended = update->End(false);
  ASSERT_TRUE(ended.has_value()) << ended.error().toStdString();
}

} // namespace

TEST(ResourceUpdate, TheProgramRunsAfterEveryRewriteAndTheFileDoesNotGrow) {
  QTemporaryDir dir;
  const QString path = CopyOfEcho(dir);
  // Version data grows 1000, 2000, 3000, 4000 bytes of 'a' to 'd'; the group is deleted in rounds
  // 0 and 2 and present in rounds 1 and 3.
  for (int round = 0; round < 4; ++round) {
    const QByteArray data(1000 * (round + 1), char('a' + round));
    Rewrite(path, VersionKey, data);
    Rewrite(path, Group, round % 2 ? QByteArray("group") : QByteArray());
    const auto table = TResourceTable::LoadFromFile(path);
    ASSERT_TRUE(table.has_value()) << table.error().toStdString();
    EXPECT_EQ(table->Find(VersionKey), data);
    EXPECT_EQ(table->Find(Group).has_value(), bool(round % 2)) << "round " << round;
    ExpectStillRunsAndParses(path);
  }
  // Writing the same resources again must not leave the previous copy behind.
  const qint64 size = QFileInfo(path).size();
  // The same 4000 bytes of 'd' as round 3, so an unchanged size shows the old section was
  // replaced, not kept.
  Rewrite(path, VersionKey, QByteArray(4000, 'd'));
  EXPECT_EQ(QFileInfo(path).size(), size);
}

TEST(ResourceUpdate, BytesAppendedToTheProgramAreKept) {
  QTemporaryDir dir;
  const QString path = CopyOfEcho(dir);
  const QByteArray appended("appended archive bytes");
  Rewrite(path, VersionKey, "one");
  WriteAll(path, ReadAll(path) + appended);
  // 5000 bytes is larger than the first section, so the image must grow while the appended bytes
  // stay at the end and ImageEnd stops before them.
  Rewrite(path, VersionKey, QByteArray(5000, 'x'));
  const QByteArray bytes = ReadAll(path);
  EXPECT_TRUE(bytes.endsWith(appended));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const auto image = TElfImage::Read(file);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->ImageEnd(), quint64(bytes.size() - appended.size()));
  ExpectStillRunsAndParses(path);
}

TEST(ResourceUpdate, DiscardOrNothingToDeleteLeavesTheFileAlone) {
  QTemporaryDir dir;
  const QString path = CopyOfEcho(dir);
  Rewrite(path, VersionKey, "kept");
  const QByteArray before = ReadAll(path);
  auto update = TResourceUpdate::Begin(path, false);
  ASSERT_TRUE(update.has_value());
  update->Update(VersionKey, "changed");
  // Discarding succeeds and writes nothing.
  ASSERT_TRUE(update->End(true).has_value());
  EXPECT_EQ(ReadAll(path), before);

  Rewrite(path, Group, {}); // deleting what is not there is no error
  // Only the version key is left in the table.
  EXPECT_EQ(TResourceTable::LoadFromFile(path)->Keys(), QList<TResourceKey>{VersionKey});
}

TEST(ResourceUpdate, BeginRefusesWhatIsNoProgram) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("text"));
  WriteAll(path, "not a program");
  // A text file and a missing path are both refused at Begin.
  EXPECT_FALSE(TResourceUpdate::Begin(path, false).has_value());
  EXPECT_FALSE(TResourceUpdate::Begin(dir.filePath(QStringLiteral("missing")), false).has_value());
}

TEST(ResourceTable, DamagedSectionDataIsRefused) {
  TResourceTable table;
  table.Update(VersionKey, "abc");
  table.Update(Group, "de");
  // The serialised table must parse back to the same keys before the damaged copies mean anything.
  const QByteArray good = table.ToSectionData();
  ASSERT_EQ(TResourceTable::FromSectionData(good)->Keys(), table.Keys());
  QByteArray hugeCount = good;
  // Bytes 8 and 11 become 0xff and 0x7f, making the entry count far larger than the data can hold.
  hugeCount[8] = char(0xff);
  hugeCount[11] = char(0x7f);
  QByteArray dataPastTheEnd = good;
  dataPastTheEnd[good.size() - 4] = char(0x7f); // high byte of the last entry's size, before its 3 bytes
  const struct {
    const char *Name;
    QByteArray Data;
  } cases[] = {
      {"cut short", good.left(good.size() - 1)},
      {"bytes after the last entry", good + "x"},
      {"wrong magic", QByteArray(good).replace(0, 3, "XXX")},
      {"count larger than the data", hugeCount},
      {"data past the end", dataPastTheEnd},
      {"magic only", good.left(8)},
  };
  // Each damaged copy must be refused as a whole rather than read in part.
  for (const auto &c : cases)
    EXPECT_FALSE(TResourceTable::FromSectionData(c.Data).has_value()) << c.Name;
}
