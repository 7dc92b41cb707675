// A page for the window collected from a member a worker decrypts: whole, or nothing when it is too long or
// damaged, always handed over from the event loop, and stopped with its worker when the reader goes.
#include "runtime/host/AppArchiveFiles.h"
#include "runtime/host/AppPageReader.h"
#include "runtime/host/MemberReply.h"
#include "runtime/host/ReplyWorkers.h"
#include "shared/archive/AppArchiveReader.h"
#include "shared/archive/AppArchiveWriter.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace vantorel;

namespace {

// Several pieces of the reply, and not a whole number of them.
const qsizetype PageSize = 3 * TMemberReply::PieceSize + 123;

QByteArray PageBytes() {
  QByteArray bytes;
  for (int line = 0; bytes.size() < PageSize; ++line)
    bytes += "<p>line " + QByteArray::number(line) + "</p>\n";
  return bytes.left(PageSize);
}

class AppPageReaderTest : public ::testing::Test {
protected:
  void SetUp() override {
    const QString path = Dir.path() + "/app.zip";
    auto writer = TAppArchiveWriter::Create(path, "secret");
    ASSERT_TRUE(writer);
    ASSERT_TRUE((*writer)->AddBytes(Page, "app/page.html"));
    ASSERT_TRUE((*writer)->AddBytes("<p>small</p>", "app/small.html"));
    ASSERT_TRUE((*writer)->AddBytes("", "app/empty.html"));
    ASSERT_TRUE((*writer)->Close());
    Region = test::ReadAll(path);
    Open(Region);
  }

  void Open(const QByteArray &region) {
    Files.reset();
    ASSERT_TRUE(Reader.Open(region, "secret"));
    Files = std::make_unique<TAppArchiveFiles>(Reader);
  }

  // Starts reading a body; Read holds what the reader handed over once it did.
  std::unique_ptr<TAppPageReader> Start(std::unique_ptr<QIODevice> body, qsizetype limit) {
    Read.reset();
    return std::make_unique<TAppPageReader>(std::move(body), limit,
                                            [this](std::optional<QByteArray> bytes) { Read = std::move(bytes); });
  }

  bool HandedOver() {
    return test::WaitUntil([this] { return Read.has_value(); }, 30000);
  }

  bool WorkersEnded() {
    return test::WaitUntil([this] { return Files->Workers().RunningJobs() == 0; }, 30000);
  }

  QTemporaryDir Dir;
  const QByteArray Page = PageBytes();
  QByteArray Region;
  TAppArchiveReader Reader;
  std::unique_ptr<TAppArchiveFiles> Files;
  // Unset until the reader hands over; then the bytes, or nothing.
  std::optional<std::optional<QByteArray>> Read;
};

} // namespace

TEST_F(AppPageReaderTest, HandsOverTheWholePageOrNothingPastTheLimit) {
  const struct {
    const char *Member;
    qsizetype Limit;
    std::optional<QByteArray> Expected;
  } cases[] = {
      {"app/page.html", 2 * 1024 * 1024, PageBytes()},      {"app/page.html", PageSize, PageBytes()},
      {"app/page.html", PageSize - 1, std::nullopt},        {"app/page.html", 1000, std::nullopt},
      {"app/small.html", 1000, QByteArray("<p>small</p>")}, {"app/empty.html", 1000, QByteArray("")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.Member) + " limit " + std::to_string(c.Limit));
    auto reader = Start(Files->OpenMember(c.Member), c.Limit);
    EXPECT_FALSE(Read) << "handed over while the caller was still in its navigation";
    ASSERT_TRUE(HandedOver());
    EXPECT_EQ(*Read, c.Expected);
    EXPECT_TRUE(WorkersEnded());
  }
  EXPECT_EQ(Files->Workers().LiveReplies(), 0) << "every finished reader let its reply go";
}

// Bytes already in memory (a file of the app's folder) take the same way.
TEST_F(AppPageReaderTest, ABufferIsHandedOverFromTheEventLoopToo) {
  auto buffer = std::make_unique<QBuffer>();
  buffer->setData("<p>from disk</p>");
  buffer->open(QIODevice::ReadOnly);
  auto reader = Start(std::move(buffer), 1000);
  EXPECT_FALSE(Read);
  ASSERT_TRUE(HandedOver());
  EXPECT_EQ(*Read, QByteArray("<p>from disk</p>"));
}

TEST_F(AppPageReaderTest, ADamagedPageIsNothing) {
  QByteArray damaged = Region;
  const qsizetype at = damaged.indexOf("app/page.html") + qsizetype(qstrlen("app/page.html")) + 12 + PageSize / 2;
  damaged[at] = char(damaged[at] ^ 0x01);
  Open(damaged);
  auto reader = Start(Files->OpenMember("app/page.html"), 2 * 1024 * 1024);
  ASSERT_TRUE(HandedOver());
  EXPECT_EQ(*Read, std::nullopt);
}

TEST_F(AppPageReaderTest, DestroyingTheReaderStopsItsWorkerAndHandsOverNothing) {
  auto reader = Start(Files->OpenMember("app/page.html"), 2 * 1024 * 1024);
  reader.reset();
  EXPECT_TRUE(WorkersEnded());
  EXPECT_EQ(Files->Workers().LiveReplies(), 0);
  EXPECT_FALSE(test::WaitUntil([this] { return Read.has_value(); }, 200));
}
