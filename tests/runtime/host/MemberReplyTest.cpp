// Archive members read the way the web engine reads them: piece by piece as a worker decrypts them, waiting for
// readyRead when nothing is there yet; and large members copied into files by a worker.
#include "runtime/host/AppArchiveFiles.h"
#include "runtime/host/MemberReply.h"
#include "runtime/host/ReplyWorkers.h"
#include "shared/archive/AppArchiveReader.h"
#include "shared/archive/AppArchiveWriter.h"
#include "support/TestSupport.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <memory>

using namespace vantorel;

namespace {

constexpr qsizetype BigSize = 5 * 1024 * 1024 + 12345;

QByteArray RandomBytes(qsizetype size, quint32 seed) {
  QByteArray bytes(size, Qt::Uninitialized);
  QRandomGenerator(seed).fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
  return bytes;
}

// What an engine-like reader got: the bytes, and whether the reply ended whole or failed.
struct TRead {
  QByteArray Bytes;
  bool Failed = false;
};

// Reads in pieces of pieceSize until the reply ends or fails, waiting for readyRead whenever a read finds nothing.
TRead ReadToEnd(QIODevice &reply, qint64 pieceSize) {
  TRead result;
  bool ready = false;
  const auto connection = QObject::connect(&reply, &QIODevice::readyRead, [&ready] { ready = true; });
  QByteArray piece(pieceSize, Qt::Uninitialized);
  while (!reply.atEnd()) {
    const qint64 got = reply.read(piece.data(), pieceSize);
    if (got < 0) {
      result.Failed = true;
      break;
    }
    result.Bytes.append(piece.constData(), got);
    if (got == 0) {
      EXPECT_TRUE(test::WaitUntil([&ready] { return ready; }, 30000)) << "no readyRead after an empty read";
      ready = false;
    }
  }
  QObject::disconnect(connection);
  return result;
}

class MemberReplyTest : public ::testing::Test {
protected:
  void SetUp() override {
    const QString path = Dir.path() + "/app.zip";
    auto writer = TAppArchiveWriter::Create(path, "secret");
    ASSERT_TRUE(writer);
    ASSERT_TRUE((*writer)->AddBytes(Big, "app/Big.bin"));
    ASSERT_TRUE((*writer)->AddBytes("small", "app/small.txt"));
    ASSERT_TRUE((*writer)->Close());
    Region = test::ReadAll(path);
    // The first member's stored bytes follow its local header (30 bytes, the name, the extra field) and the 12
    // bytes of its encryption header.
    BigData = 30 + qFromLittleEndian<quint16>(Region.constData() + 26) +
              qFromLittleEndian<quint16>(Region.constData() + 28) + 12;
    Open(Region);
  }

  void Open(const QByteArray &region) {
    Files.reset();
    ASSERT_TRUE(Reader.Open(region, "secret"));
    Files = std::make_unique<TAppArchiveFiles>(Reader);
  }

  std::unique_ptr<QIODevice> OpenBig() {
    auto reply = Files->OpenMember("APP/big.bin");
    EXPECT_NE(reply, nullptr);
    return reply;
  }

  // Starts copying a member into target; copied receives what the copy gave once it ended.
  bool StartCopy(const QString &member, const QString &target, std::optional<std::optional<QString>> &copied) {
    return Files->CopyMemberToFile(member, target, [&copied](const std::optional<QString> &error) { copied = error; });
  }

  bool WorkersEnded() {
    return test::WaitUntil([this] { return Files->Workers().RunningJobs() == 0; }, 30000);
  }

  QTemporaryDir Dir;
  const QByteArray Big = RandomBytes(BigSize, 7);
  QByteArray Region;
  qsizetype BigData = 0;
  TAppArchiveReader Reader;
  std::unique_ptr<TAppArchiveFiles> Files;
};

} // namespace

TEST_F(MemberReplyTest, MembersLargeAndSmallReadWholeInAnyPieceSize) {
  for (const qint64 pieceSize :
       {qint64(1000), qint64(65536), qint64(TMemberReply::PieceSize + 3), qint64(BigSize * 2)}) {
    SCOPED_TRACE(pieceSize);
    auto reply = OpenBig();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->size(), BigSize);
    const TRead read = ReadToEnd(*reply, pieceSize);
    EXPECT_FALSE(read.Failed);
    EXPECT_TRUE(read.Bytes == Big) << "got " << read.Bytes.size() << " bytes";
  }
  for (const qint64 pieceSize : {qint64(1), qint64(65536)}) {
    auto small = Files->OpenMember("app/small.txt");
    ASSERT_TRUE(small);
    EXPECT_EQ(small->size(), 5);
    const TRead read = ReadToEnd(*small, pieceSize);
    EXPECT_FALSE(read.Failed);
    EXPECT_EQ(read.Bytes, "small");
  }
  EXPECT_EQ(Files->OpenMember("app/missing.bin"), nullptr);
  EXPECT_TRUE(WorkersEnded());
  EXPECT_EQ(Files->Workers().LiveReplies(), 0);
}

// A damaged byte anywhere fails the reply, and never after it has read as complete: the last piece is held back
// until the checksum is known.
TEST_F(MemberReplyTest, ADamagedMemberFailsTheReplyInsteadOfEndingIt) {
  // The small member's stored bytes follow the large one's and the small one's own local header and encryption
  // header.
  const qsizetype smallData = Region.indexOf("app/small.txt") + qsizetype(qstrlen("app/small.txt")) + 12;
  const struct {
    const char *Name;
    qsizetype Data;
    qsizetype Size;
  } members[] = {{"app/Big.bin", BigData, BigSize}, {"app/small.txt", smallData, 5}};
  for (const auto &member : members) {
    for (const qsizetype at : {qsizetype(0), member.Size / 2, member.Size - 1}) {
      SCOPED_TRACE(std::string(member.Name) + " damaged at " + std::to_string(at));
      QByteArray damaged = Region;
      damaged[member.Data + at] = char(damaged[member.Data + at] ^ 0x01);
      Open(damaged);
      auto reply = Files->OpenMember(member.Name);
      ASSERT_TRUE(reply);
      const TRead read = ReadToEnd(*reply, 65536);
      EXPECT_TRUE(read.Failed);
      EXPECT_FALSE(reply->atEnd());
      EXPECT_LT(read.Bytes.size(), member.Size);
    }
  }
}

// Memory stays bounded: a reply nobody reads holds a few pieces and its worker waits, then goes on when read.
TEST_F(MemberReplyTest, AWorkerWaitsWhileItsPiecesAreNotRead) {
  auto reply = OpenBig();
  ASSERT_TRUE(reply);
  ASSERT_TRUE(WorkersEnded());
  QByteArray waiting(BigSize, Qt::Uninitialized);
  const qint64 got = reply->read(waiting.data(), waiting.size());
  EXPECT_GT(got, 0);
  EXPECT_LE(got, TMemberReply::MaxWaitingPieces * TMemberReply::PieceSize);
  EXPECT_FALSE(reply->atEnd());
  const TRead rest = ReadToEnd(*reply, 100000);
  EXPECT_FALSE(rest.Failed);
  EXPECT_TRUE(waiting.left(got) + rest.Bytes == Big);
}

TEST_F(MemberReplyTest, ASeekForwardBeforeReadingGivesTheBytesFromThere) {
  for (const qint64 to : {qint64(1), qint64(TMemberReply::PieceSize), qint64(BigSize - 10), qint64(BigSize)}) {
    SCOPED_TRACE(to);
    auto reply = OpenBig();
    ASSERT_TRUE(reply);
    ASSERT_TRUE(reply->seek(to));
    const TRead read = ReadToEnd(*reply, 65536);
    EXPECT_FALSE(read.Failed);
    EXPECT_TRUE(read.Bytes == Big.mid(to));
    EXPECT_FALSE(reply->seek(to - 1)) << "the cipher cannot go back";
  }
}

// The engine closes a reply whose request the page gave up, or destroys it with its job: the worker stops at its
// next piece (here one that would otherwise decrypt to the member's end, skipping to a far position), and the
// archive going away first makes the remaining replies fail.
TEST_F(MemberReplyTest, ClosingOrDestroyingAReplyStopsItsWorker) {
  for (const bool destroy : {false, true}) {
    SCOPED_TRACE(destroy);
    auto reply = OpenBig();
    ASSERT_TRUE(reply);
    reply->seek(BigSize - 1);
    if (destroy)
      reply.reset();
    else
      reply->close();
    EXPECT_TRUE(WorkersEnded());
    reply.reset();
    EXPECT_EQ(Files->Workers().LiveReplies(), 0);
  }
  auto reply = OpenBig();
  ASSERT_TRUE(reply);
  Files.reset();
  const TRead read = ReadToEnd(*reply, 65536);
  EXPECT_TRUE(read.Failed || read.Bytes == Big) << "a reply outliving its archive must fail or be whole";
}

TEST_F(MemberReplyTest, ALargeMemberIsCopiedIntoAFileOffThisThread) {
  const QString target = Dir.path() + "/out.bin";
  std::optional<std::optional<QString>> copied;
  ASSERT_TRUE(StartCopy("APP/big.bin", target, copied));
  EXPECT_FALSE(copied) << "the copy ends later, on this thread";
  ASSERT_TRUE(test::WaitUntil([&copied] { return copied.has_value(); }, 30000));
  EXPECT_EQ(*copied, std::nullopt);
  EXPECT_TRUE(test::ReadAll(target) == Big);
  // Small and missing members are for ReadMember.
  EXPECT_FALSE(StartCopy("app/small.txt", target, copied));
  EXPECT_FALSE(StartCopy("app/missing.bin", target, copied));
  EXPECT_TRUE(WorkersEnded());
}

// A damaged member, a file that cannot be made, or the archive closing midway: the file stays as it was.
TEST_F(MemberReplyTest, ACopyThatFailsLeavesTheFileAsItWas) {
  const QString target = Dir.path() + "/out.bin";
  test::WriteAll(target, "old");
  std::optional<std::optional<QString>> copied;
  ASSERT_TRUE(StartCopy("app/big.bin", Dir.path() + "/missing/out.bin", copied));
  ASSERT_TRUE(test::WaitUntil([&copied] { return copied.has_value(); }, 30000));
  EXPECT_TRUE(*copied && !(*copied)->isEmpty());

  QByteArray damaged = Region;
  damaged[BigData + BigSize / 2] = char(damaged[BigData + BigSize / 2] ^ 0x01);
  Open(damaged);
  copied.reset();
  ASSERT_TRUE(StartCopy("app/big.bin", target, copied));
  ASSERT_TRUE(test::WaitUntil([&copied] { return copied.has_value(); }, 30000));
  EXPECT_TRUE(*copied && !(*copied)->isEmpty());
  EXPECT_EQ(test::ReadAll(target), "old");

  Open(Region);
  copied.reset();
  ASSERT_TRUE(StartCopy("app/big.bin", target, copied));
  Files.reset(); // waits for the copy to stop
  ASSERT_TRUE(test::WaitUntil([&copied] { return copied.has_value(); }, 30000));
  if (*copied)
    EXPECT_EQ(test::ReadAll(target), "old");
  else
    EXPECT_TRUE(test::ReadAll(target) == Big) << "a copy that ended first is whole";
}

// A large member's own handle is opened by its worker, after the engine got the reply: a handle that cannot be
// opened, or one that finds the member another size than the directory said, fails the reply without a byte.
TEST_F(MemberReplyTest, AStreamItsWorkerCannotOpenFailsTheReply) {
  const auto workers = std::make_shared<TReplyWorkers>();
  const struct {
    const char *Case;
    TMemberReply::TOpenStream Open;
  } cases[] = {
      {"no handle", [] { return tl::make_unexpected(QStringLiteral("cannot open")); }},
      {"another size", [this] { return Reader.OpenStream("app/small.txt"); }},
  };
  for (const auto &each : cases) {
    SCOPED_TRACE(each.Case);
    auto reply = std::make_unique<TMemberReply>(each.Open, quint64(BigSize), workers);
    EXPECT_EQ(reply->size(), BigSize);
    const TRead read = ReadToEnd(*reply, 65536);
    EXPECT_TRUE(read.Failed);
    EXPECT_TRUE(read.Bytes.isEmpty());
    EXPECT_FALSE(reply->atEnd());
  }
  EXPECT_TRUE(test::WaitUntil([&workers] { return workers->RunningJobs() == 0; }, 30000));
}
