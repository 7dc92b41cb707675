#include "shared/archive/AppArchiveReader.h"
#include "shared/archive/AppArchiveWriter.h"
#include "shared/archive/ArchivePassword.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QThread>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <sys/resource.h>
#include <unistd.h>

using namespace vantorel;
using namespace vantorel::test;

namespace {

// A member stream read to its end in pieces of pieceSize, or why it failed.
tl::expected<QByteArray, QString> ReadWhole(TAppArchiveMemberStream &stream, qsizetype pieceSize) {
  QByteArray bytes, piece(pieceSize, Qt::Uninitialized);
  for (;;) {
    const auto got = stream.Read(piece.data(), pieceSize);
    if (!got)
      return tl::make_unexpected(got.error());
    if (*got == 0)
      return bytes;
    bytes.append(piece.constData(), *got);
  }
}

QByteArray RandomBytes(qsizetype size, quint32 seed) {
  QRandomGenerator random(seed);
  QByteArray bytes(size, Qt::Uninitialized);
  for (char &b : bytes)
    b = char(random.bounded(256));
  return bytes;
}

class AppArchive : public ::testing::Test {
protected:
  QTemporaryDir Dir;
  QString ArchivePath = Dir.filePath(QStringLiteral("archive"));
  const QString Password = TArchivePassword::Get();
  // Member name -> content.
  std::map<QString, QByteArray> Members = {
      {QStringLiteral("vkr.ini"), QByteArray("\xFF\xFE[\0A\0]\0", 8)},
      {QStringLiteral("vkr-webviewjs"), QByteArray()},
      {QStringLiteral("myapp/index.html"), QByteArray("<html></html>")},
      {QStringLiteral("myapp/Caf\u00e9 \u2615/Big.bin"), RandomBytes(100000, 1)},
      // Larger than what the writer keeps of a member at once: it streams through in pieces.
      {QStringLiteral("myapp/data/large.bin"), RandomBytes(3 * 1024 * 1024 + 7, 6)},
  };

  // Writes the members, the app files from disk and the rest from memory; returns the progress seen per member.
  std::map<QString, qint64> WriteArchive() {
    auto writer = TAppArchiveWriter::Create(ArchivePath, Password);
    EXPECT_TRUE(writer.has_value());
    std::map<QString, qint64> progress;
    (*writer)->OnItemProgress = [&](const QString &name, qint64 done, qint64 total, bool &) {
      EXPECT_LE(done, total);
      progress[name] = done;
    };
    for (const auto &[name, bytes] : Members) {
      if (name.startsWith(QStringLiteral("myapp/"))) {
        WriteAll(Dir.filePath(QStringLiteral("disk/") + name), bytes);
        EXPECT_TRUE((*writer)->AddFile(Dir.filePath(QStringLiteral("disk/") + name), name).has_value());
      } else {
        EXPECT_TRUE((*writer)->AddBytes(bytes, name).has_value());
      }
    }
    const auto closed = (*writer)->Close();
    EXPECT_TRUE(closed.has_value()) << closed.error().toStdString();
    return progress;
  }

  void ExpectReadsBack(const QByteArray &region) {
    TAppArchiveReader reader;
    const auto opened = reader.Open(region, Password);
    ASSERT_TRUE(opened.has_value()) << opened.error().toStdString();
    QStringList expectedNames;
    for (const auto &[name, bytes] : Members) {
      expectedNames.append(name);
      const auto extracted = reader.Extract(name);
      ASSERT_TRUE(extracted.has_value()) << extracted.error().toStdString();
      EXPECT_EQ(*extracted, bytes) << name.toStdString();
    }
    QStringList names = reader.MemberNames();
    names.sort();
    expectedNames.sort();
    EXPECT_EQ(names, expectedNames);
  }
};

} // namespace

TEST_F(AppArchive, MembersReadBackAndEachReportsItsProgress) {
  const auto progress = WriteArchive();
  ExpectReadsBack(ReadAll(ArchivePath));
  ASSERT_EQ(progress.size(), Members.size());
  for (const auto &[name, bytes] : Members)
    EXPECT_EQ(progress.at(name), bytes.size()) << name.toStdString();
}

TEST_F(AppArchive, InfoZipAcceptsItEveryMemberStoredAndEncrypted) {
  WriteArchive();
  const TProgramRun test =
      RunProgram(QStringLiteral("unzip"), {QStringLiteral("-P"), Password, QStringLiteral("-t"), ArchivePath});
  EXPECT_EQ(test.ExitCode, 0) << test.Output.toStdString();
  EXPECT_NE(RunProgram(QStringLiteral("unzip"),
                       {QStringLiteral("-P"), QStringLiteral("wrong"), QStringLiteral("-t"), ArchivePath})
                .ExitCode,
            0);

  // zipinfo: one line per member; an upper-case B or T marks an encrypted member, "stor" a stored one.
  const TProgramRun info = RunProgram(QStringLiteral("zipinfo"), {ArchivePath});
  ASSERT_EQ(info.ExitCode, 0) << info.Output.toStdString();
  int memberLines = 0;
  for (const QString &line : info.Output.split(QLatin1Char('\n'))) {
    const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (fields.size() < 9 || !fields[0].startsWith(QLatin1Char('-')))
      continue;
    ++memberLines;
    EXPECT_TRUE(fields[4].startsWith(QLatin1Char('B')) || fields[4].startsWith(QLatin1Char('T'))) << line.toStdString();
    EXPECT_EQ(fields[5], QStringLiteral("stor")) << line.toStdString();
  }
  EXPECT_EQ(memberLines, int(Members.size())) << info.Output.toStdString();
}

// Members are read and encrypted on worker threads; the archive still holds them in the order added, and each is
// reported on the calling thread, from its start to its end, before the next one begins.
TEST_F(AppArchive, ManyMembersKeepTheirOrderAndReportInTurnOnTheCallingThread) {
  Members.clear();
  QStringList order;
  for (int i = 0; i < 300; ++i) {
    // Sizes from none to several pieces, in an order that sorts differently from the names.
    const QString name = QStringLiteral("myapp/%1/m%2.bin").arg(i % 7).arg((i * 37) % 300);
    Members[name] = RandomBytes((i % 5 == 0) ? (i * 7919) % 700000 : i * 13, quint32(i));
    order.append(name);
  }
  auto writer = TAppArchiveWriter::Create(ArchivePath, Password);
  ASSERT_TRUE(writer.has_value());
  QStringList reported;
  bool onCallingThread = true;
  (*writer)->OnItemProgress = [&](const QString &name, qint64 done, qint64 total, bool &) {
    onCallingThread = onCallingThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    if (done == 0) {
      EXPECT_TRUE(reported.isEmpty() || reported.last().endsWith(QStringLiteral(" done"))) << name.toStdString();
      reported.append(name);
    }
    if (done == total)
      reported.last() += QStringLiteral(" done");
  };
  for (const QString &name : order) {
    WriteAll(Dir.filePath(QStringLiteral("disk/") + name), Members[name]);
    ASSERT_TRUE((*writer)->AddFile(Dir.filePath(QStringLiteral("disk/") + name), name).has_value());
  }
  const auto closed = (*writer)->Close();
  ASSERT_TRUE(closed.has_value()) << closed.error().toStdString();
  EXPECT_TRUE(onCallingThread);
  ASSERT_EQ(reported.size(), order.size());
  for (qsizetype i = 0; i < order.size(); ++i)
    EXPECT_EQ(reported[i], order[i] + QStringLiteral(" done"));

  const TProgramRun listing = RunProgram(QStringLiteral("zipinfo"), {QStringLiteral("-1"), ArchivePath});
  EXPECT_EQ(listing.Output.split(QLatin1Char('\n'), Qt::SkipEmptyParts), order);
  ExpectReadsBack(ReadAll(ArchivePath));
  const TProgramRun test =
      RunProgram(QStringLiteral("unzip"), {QStringLiteral("-P"), Password, QStringLiteral("-t"), ArchivePath});
  EXPECT_EQ(test.ExitCode, 0) << test.Output.toStdString();
}

// Signature data after the archive, even data that looks like an end record, is passed over.
TEST_F(AppArchive, BytesAfterTheArchiveArePassedOver) {
  WriteArchive();
  const QByteArray archive = ReadAll(ArchivePath);
  QByteArray trailer = RandomBytes(70000, 2);
  trailer.replace(100, 4, "PK\x05\x06");
  EXPECT_EQ(TAppArchiveReader::ArchiveLength(archive + trailer), archive.size());
  ExpectReadsBack(archive + trailer);
}

TEST_F(AppArchive, HostileOrForeignDataGivesAnError) {
  WriteArchive();
  const QByteArray archive = ReadAll(ArchivePath);
  const struct {
    const char *Name;
    QByteArray Region;
  } cases[] = {
      {"empty", QByteArray()},
      {"not a ZIP", RandomBytes(5000, 3)},
      {"cut before the end record", archive.left(archive.size() - 10)},
      {"end record only", archive.right(22)},
      {"central directory damaged", QByteArray(archive).replace(archive.size() - 60, 30, QByteArray(30, '\x7f'))},
  };
  for (const auto &c : cases) {
    TAppArchiveReader reader;
    const auto opened = reader.Open(c.Region, Password);
    if (!opened) {
      EXPECT_FALSE(opened.error().isEmpty()) << c.Name;
      continue;
    }
    // A damaged archive may still open: each member then fails with a reason or reads back exactly as written.
    for (const QString &name : reader.MemberNames()) {
      SCOPED_TRACE(std::string(c.Name) + ": " + name.toStdString());
      const auto extracted = reader.Extract(name);
      if (extracted) {
        // A damaged name still holds one of the written members' bytes.
        const auto written = Members.find(name);
        if (written != Members.end())
          EXPECT_EQ(*extracted, written->second);
        else
          EXPECT_TRUE(std::any_of(Members.begin(), Members.end(),
                                  [&](const auto &member) { return member.second == *extracted; }));
      } else
        EXPECT_FALSE(extracted.error().isEmpty());
    }
  }
  // One byte changed inside a member's stored bytes: that member fails, the others still read.
  QByteArray damaged = archive;
  const qsizetype large = damaged.indexOf("myapp/data/large.bin");
  ASSERT_GT(large, 0);
  damaged[large + 1000000] = char(damaged[large + 1000000] ^ 0x20);
  TAppArchiveReader damagedReader;
  ASSERT_TRUE(damagedReader.Open(damaged, Password).has_value());
  EXPECT_FALSE(damagedReader.Extract(QStringLiteral("myapp/data/large.bin")).has_value());
  EXPECT_EQ(damagedReader.Extract(QStringLiteral("myapp/index.html")).value_or(QByteArray()), "<html></html>");

  TAppArchiveReader reader;
  ASSERT_TRUE(reader.Open(archive, QStringLiteral("wrong password")).has_value());
  EXPECT_FALSE(reader.Extract(QStringLiteral("myapp/index.html")).has_value());
  EXPECT_FALSE(reader.Extract(QStringLiteral("no/such/member")).has_value());
}

// Lowers this process's address space limit to what it uses now plus a margin, for the life of the object.
class TAddressSpaceLimit {
public:
  explicit TAddressSpaceLimit(qint64 margin) {
    getrlimit(RLIMIT_AS, &FOld);
    const QList<QByteArray> fields = ReadAll(QStringLiteral("/proc/self/statm")).split(' ');
    rlimit limit = FOld;
    limit.rlim_cur = rlim_t(fields.value(0).toLongLong() * sysconf(_SC_PAGESIZE) + margin);
    setrlimit(RLIMIT_AS, &limit);
  }
  ~TAddressSpaceLimit() { setrlimit(RLIMIT_AS, &FOld); }

private:
  rlimit FOld;
};

// The size a member's headers claim does not decide what is allocated, even a size that deflate could make of its
// stored bytes: only the bytes really there do.
TEST_F(AppArchive, AMemberClaimingAHugeSizeAllocatesNothingLikeIt) {
  Members = {{QStringLiteral("myapp/index.html"), RandomBytes(3 * 1024 * 1024, 5)}};
  WriteArchive();
  QByteArray archive = ReadAll(ArchivePath);
  const qsizetype directory = archive.indexOf("PK\x01\x02");
  ASSERT_GT(directory, 0);
  // In the local and the central header: deflated, and almost 2 GiB long.
  for (const auto &[method, size] : {std::pair<qsizetype, qsizetype>{8, 22}, {directory + 10, directory + 24}}) {
    qToLittleEndian<quint16>(8, archive.data() + method);
    qToLittleEndian<quint32>(0x7FFF0000u, archive.data() + size);
  }
  TAppArchiveReader reader;
  ASSERT_TRUE(reader.Open(archive, Password).has_value());
  const TAddressSpaceLimit limit(512 * 1024 * 1024);
  EXPECT_FALSE(reader.Extract(QStringLiteral("myapp/index.html")).has_value());
}

TEST_F(AppArchive, CancelLeavesNoArchive) {
  auto writer = TAppArchiveWriter::Create(ArchivePath, Password);
  ASSERT_TRUE(writer.has_value());
  (*writer)->OnItemProgress = [](const QString &name, qint64, qint64, bool &abort) { abort = name == "b"; };
  ASSERT_TRUE((*writer)->AddBytes("first", QStringLiteral("a")).has_value());
  ASSERT_TRUE((*writer)->AddBytes("second", QStringLiteral("b")).has_value());
  EXPECT_FALSE((*writer)->AddBytes("again", QStringLiteral("a")).has_value()); // names are unique
  EXPECT_FALSE((*writer)->Close().has_value());
  EXPECT_TRUE((*writer)->Cancelled());
  EXPECT_FALSE(QFile::exists(ArchivePath));

  // Also while workers wait with members read ahead: more than they may hold at once.
  auto many = TAppArchiveWriter::Create(ArchivePath, Password);
  ASSERT_TRUE(many.has_value());
  const QByteArray megabyte = RandomBytes(1024 * 1024, 7);
  for (int i = 0; i < 40; ++i)
    ASSERT_TRUE((*many)->AddBytes(megabyte, QStringLiteral("m%1").arg(i)).has_value());
  (*many)->OnItemProgress = [](const QString &name, qint64, qint64, bool &abort) { abort = name == "m3"; };
  EXPECT_FALSE((*many)->Close().has_value());
  EXPECT_TRUE((*many)->Cancelled());
  EXPECT_TRUE(QDir(Dir.path()).entryList(QDir::Files).isEmpty()) << "no archive and no temporary file";
}

// Nothing to write is a failure, not a success that leaves no file (the library writes no empty archive and
// removes the file instead); an archive already there is kept.
TEST_F(AppArchive, AnArchiveWithoutMembersFailsAndKeepsTheFileThere) {
  WriteAll(ArchivePath, "earlier archive");
  auto writer = TAppArchiveWriter::Create(ArchivePath, Password);
  ASSERT_TRUE(writer.has_value());
  EXPECT_FALSE((*writer)->Close().has_value());
  EXPECT_EQ(ReadAll(ArchivePath), QByteArray("earlier archive"));
}

// A file that shrinks between being added and being written ends the archive with an error.
TEST_F(AppArchive, AShrunkSourceFileFailsTheArchive) {
  const QString path = Dir.filePath(QStringLiteral("source"));
  WriteAll(path, RandomBytes(50000, 4));
  auto writer = TAppArchiveWriter::Create(ArchivePath, Password);
  ASSERT_TRUE(writer.has_value());
  ASSERT_TRUE((*writer)->AddFile(path, QStringLiteral("source")).has_value());
  WriteAll(path, "short");
  EXPECT_FALSE((*writer)->Close().has_value());
  EXPECT_FALSE((*writer)->Cancelled());
  EXPECT_FALSE(QFile::exists(ArchivePath));
}

// A stream has an archive handle of its own: it reads on another thread while the reader extracts, in pieces of any
// size; a damaged member fails on the read that would end it, so it never reads as complete.
TEST_F(AppArchive, StreamsReadMembersOnAnotherThreadAndFailOnDamageAtTheEnd) {
  WriteArchive();
  const QByteArray archive = ReadAll(ArchivePath);
  TAppArchiveReader reader;
  ASSERT_TRUE(reader.Open(archive, Password).has_value());
  for (const qsizetype pieceSize : {qsizetype(1), qsizetype(4097), qsizetype(8 * 1024 * 1024)}) {
    for (const auto &[name, bytes] : Members) {
      if (pieceSize == 1 && bytes.size() > 200000)
        continue;
      SCOPED_TRACE(name.toStdString() + " in pieces of " + std::to_string(pieceSize));
      auto stream = reader.OpenStream(name);
      ASSERT_TRUE(stream.has_value()) << stream.error().toStdString();
      EXPECT_EQ((*stream)->Size(), quint64(bytes.size()));
      tl::expected<QByteArray, QString> read;
      std::unique_ptr<QThread> thread(QThread::create([&] { read = ReadWhole(**stream, pieceSize); }));
      thread->start();
      EXPECT_TRUE(reader.Extract(QStringLiteral("myapp/index.html")).has_value());
      thread->wait();
      ASSERT_TRUE(read.has_value()) << read.error().toStdString();
      EXPECT_TRUE(*read == bytes);
    }
  }
  EXPECT_FALSE(reader.OpenStream(QStringLiteral("no/such/member")).has_value());

  // Given the file the region lies in (here after bytes of a program), streams read the file: a byte damaged in the
  // file's copy only fails the stream.
  QByteArray program = RandomBytes(1000, 4) + archive;
  const qsizetype largeInProgram = program.indexOf("myapp/data/large.bin") + 5000;
  program[largeInProgram] = char(program[largeInProgram] ^ 0x01);
  WriteAll(Dir.filePath(QStringLiteral("program")), program);
  TAppArchiveReader onFile;
  ASSERT_TRUE(
      onFile.Open(archive, Password, TAppArchiveReader::TRegionFile{Dir.filePath(QStringLiteral("program")), 1000}));
  for (const auto &[name, bytes] : Members) {
    auto stream = onFile.OpenStream(name);
    ASSERT_TRUE(stream.has_value()) << stream.error().toStdString();
    const auto read = ReadWhole(**stream, 65536);
    EXPECT_EQ(read.has_value(), name != QStringLiteral("myapp/data/large.bin")) << name.toStdString();
    EXPECT_TRUE(!read || *read == bytes) << name.toStdString();
  }
  EXPECT_TRUE(onFile.Extract(QStringLiteral("myapp/data/large.bin")).has_value());
  // A file that does not hold the archive leaves the streams on the region.
  TAppArchiveReader onNoFile;
  ASSERT_TRUE(
      onNoFile.Open(archive, Password, TAppArchiveReader::TRegionFile{Dir.filePath(QStringLiteral("none")), 0}));
  auto fromRegion = onNoFile.OpenStream(QStringLiteral("myapp/data/large.bin"));
  ASSERT_TRUE(fromRegion.has_value()) << fromRegion.error().toStdString();
  EXPECT_TRUE(ReadWhole(**fromRegion, 65536).value_or(QByteArray()) == Members.at("myapp/data/large.bin"));

  QByteArray damaged = archive;
  const qsizetype large = damaged.indexOf("myapp/data/large.bin");
  ASSERT_GT(large, 0);
  const qsizetype last =
      large + qsizetype(qstrlen("myapp/data/large.bin")) + 12 + Members.at("myapp/data/large.bin").size() - 1;
  damaged[last] = char(damaged[last] ^ 0x01);
  TAppArchiveReader damagedReader;
  ASSERT_TRUE(damagedReader.Open(damaged, Password).has_value());
  auto stream = damagedReader.OpenStream(QStringLiteral("myapp/data/large.bin"));
  ASSERT_TRUE(stream.has_value());
  const qsizetype allButLast = Members.at("myapp/data/large.bin").size() - 1;
  QByteArray bytes(allButLast + 1, Qt::Uninitialized);
  EXPECT_EQ((*stream)->Read(bytes.data(), allButLast).value_or(-1), allButLast);
  EXPECT_FALSE((*stream)->Read(bytes.data() + allButLast, 1).has_value());
  EXPECT_FALSE((*stream)->Read(bytes.data(), 1).has_value()) << "a failed stream stays failed";
}

// A stored copy needs nothing of the reader once made: it reads on another thread after the reader has closed, and
// a damaged byte fails it on the read that would end it.
TEST_F(AppArchive, StoredCopiesReadWithoutTheReaderAndFailOnDamage) {
  WriteArchive();
  const QByteArray archive = ReadAll(ArchivePath);
  for (const auto &[name, bytes] : Members) {
    SCOPED_TRACE(name.toStdString());
    for (const qsizetype damageAt : {qsizetype(-1), qsizetype(0), bytes.size() - 1}) {
      if (bytes.isEmpty() && damageAt >= 0)
        continue;
      QByteArray region = archive;
      if (damageAt >= 0) {
        const qsizetype data = region.indexOf(name.toUtf8()) + name.toUtf8().size() + 12;
        region[data + damageAt] = char(region[data + damageAt] ^ 0x01);
      }
      TAppArchiveReader reader;
      ASSERT_TRUE(reader.Open(region, Password).has_value());
      auto copy = reader.OpenStoredCopy(name);
      ASSERT_TRUE(copy.has_value()) << copy.error().toStdString();
      reader.Close();
      region.fill('\0');
      tl::expected<QByteArray, QString> read;
      std::unique_ptr<QThread> thread(QThread::create([&] { read = ReadWhole(**copy, 4097); }));
      thread->start();
      thread->wait();
      EXPECT_EQ(!read, damageAt >= 0) << "damaged at " << damageAt;
      EXPECT_TRUE(damageAt >= 0 || (read && *read == bytes));
    }
  }
}
