// Large archive members served to a page in the real engine: byte for byte, several at once, a damaged one as a
// failed request, a request the page gives up ending its worker, and the bridge answering while a member loads.
#include "BrowserTestEnvironment.h"
#include "runtime/bridge/BrowserExternalModule.h"
#include "runtime/host/AppArchiveFiles.h"
#include "runtime/host/ReplyWorkers.h"
#include "shared/archive/AppArchiveReader.h"
#include "shared/archive/AppArchiveWriter.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace vantorel;

namespace {

// 16 MiB plus 333 bytes, 16,777,549 in all, and 3 MiB plus 77 bytes, 3,145,805, so neither size is
// a whole number of MiB.
constexpr qsizetype BigSize = 16 * 1024 * 1024 + 333;
constexpr qsizetype PartSize = 3 * 1024 * 1024 + 77;
// Parts members are fetched at once; Hellos bridge calls are made while a member is held half
// read.
constexpr int Parts = 4;
constexpr int Hellos = 20;

// SetUp replaces %PARTS% and %HELLOS% before archiving; the page posts {ready: true} and each
// tests function posts one report. settle turns a failed fetch into {error}. hold keeps its reader
// in held, so finish must run only after hold.
const char *IndexHtml = R"HTML(<!doctype html><html><body><script>
function hex(buffer) {
  return Array.from(new Uint8Array(buffer)).map(function (b) { return b.toString(16).padStart(2, '0'); }).join('');
}
async function digest(url, headers) {
  const bytes = await (await fetch(url, {cache: 'no-store', headers: headers || {}})).arrayBuffer();
  return {size: bytes.byteLength, sha256: hex(await crypto.subtle.digest('SHA-256', bytes))};
}
async function settle(promise) {
  try { return await promise; } catch (e) { return {error: String(e)}; }
}
function report(r) { window.chrome.webview.postMessage({results: r}); }
let held = null;
window.tests = {
  big: async function () { report({big: await settle(digest('big.bin'))}); },
  parts: async function () {
    const names = [];
    for (let i = 0; i < %PARTS%; ++i) names.push('part' + i + '.bin');
    report({parts: await Promise.all(names.map(function (n) { return settle(digest(n)); }))});
  },
  range: async function () { report({range: await settle(digest('big.bin', {Range: 'bytes=5000000-'}))}); },
  damaged: async function () { report({damaged: await settle(digest('damaged.bin'))}); },
  abort: async function () {
    const controller = new AbortController();
    const reader = (await fetch('big.bin', {cache: 'no-store', signal: controller.signal})).body.getReader();
    const first = await reader.read();
    controller.abort();
    report({first: first.value.byteLength});
  },
  // Reads the first piece, holds the rest while it calls the bridge, then reads on when told to.
  hold: async function () {
    const reader = (await fetch('big.bin', {cache: 'no-store'})).body.getReader();
    const chunks = [(await reader.read()).value];
    let hellos = 0;
    for (let i = 0; i < %HELLOS%; ++i)
      if (await vkr.hello()) ++hellos;
    held = {reader: reader, chunks: chunks};
    report({hellos: hellos});
  },
  finish: async function () {
    for (;;) {
      const next = await held.reader.read();
      if (next.done) break;
      held.chunks.push(next.value);
    }
    const bytes = await new Blob(held.chunks).arrayBuffer();
    report({held: {size: bytes.byteLength, sha256: hex(await crypto.subtle.digest('SHA-256', bytes))}});
  },
};
report({ready: true});
</script></body></html>)HTML";

// Fills size / 4 32-bit words from a generator seeded with seed.
QByteArray RandomBytes(qsizetype size, quint32 seed) {
  QByteArray bytes(size, Qt::Uninitialized);
  QRandomGenerator(seed).fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
  return bytes;
}

// Lowercase hex, the same form the page's hex() gives.
QString Sha256(const QByteArray &bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

class ArchiveServingTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(test::BrowserModuleError().isEmpty()) << test::BrowserModuleError().toStdString();
    const QString path = Dir.path() + "/app.zip";
    auto writer = TAppArchiveWriter::Create(path, "password");
    ASSERT_TRUE(writer);
    // The damaged member first, so its stored bytes sit at a known place.
    ASSERT_TRUE((*writer)->AddBytes(Damaged, "myapp/damaged.bin"));
    ASSERT_TRUE((*writer)->AddBytes(QString::fromUtf8(IndexHtml)
                                        .replace("%PARTS%", QString::number(Parts))
                                        .replace("%HELLOS%", QString::number(Hellos))
                                        .toUtf8(),
                                    "myapp/index.html"));
    ASSERT_TRUE((*writer)->AddBytes(Big, "myapp/big.bin"));
    for (int i = 0; i < Parts; ++i) {
      PartBytes.append(RandomBytes(PartSize, 100 + i));
      ASSERT_TRUE((*writer)->AddBytes(PartBytes.last(), QString("myapp/part%1.bin").arg(i)));
    }
    ASSERT_TRUE((*writer)->Close());
    QByteArray region = test::ReadAll(path);
    // 30 bytes of fixed header, the 17 bytes of the name and 12 more, then half the member: 30 +
    // 17 + 12 + 1,048,576 = 1,048,635; one bit of the member's stored bytes there is flipped.
    const qsizetype middle = 30 + qsizetype(qstrlen("myapp/damaged.bin")) + 12 + Damaged.size() / 2;
    region[middle] = char(region[middle] ^ 0x40);
    // The reader opens the altered bytes held in memory; the file on disk is unchanged.
    ASSERT_TRUE(Reader.Open(region, "password"));
    Archive = std::make_unique<TAppArchiveFiles>(Reader);

    Host = std::make_unique<QWidget>();
    Form = test::CreateAppForm(Host.get(), Archive.get());
    ASSERT_NE(Form, nullptr);
    Form->Properties().StartPageURL = "file:///index.html";
    // Owned by Host, so it goes with the window; QPointer then reads null, which the message
    // handler checks.
    Bridge = new TBrowserExternalModule(Host.get());
    Bridge->ExeZip = Archive.get();
    Bridge->SetBrowserForm(Form);
    // Reports go to Results; every other message, such as a vkr.hello() call, is passed to the
    // bridge.
    Form->SetOnWebMessageReceived([this](const QString &json) {
      const QJsonObject message = QJsonDocument::fromJson(json.toUtf8()).object();
      if (message.contains("results"))
        Results = message.value("results").toObject();
      else if (Bridge)
        Bridge->BrowserWebMessageReceived(json);
    });
    Host->resize(800, 600);
    Host->show();
    Form->InitializeBrowser();
    // Nothing runs until the page has reported that it is ready.
    ASSERT_TRUE(test::WaitUntil([this] { return Results.contains("ready"); }, 30000)) << "the page never loaded";
  }

  // The window and its form go before the archive they are served from.
  void TearDown() override {
    Host.reset();
    Archive.reset();
  }

  // Runs one of the page's tests and waits for its report.
  QJsonObject Run(const QString &test) {
    // Cleared first, so the wait sees only this test's report; EXPECT rather than ASSERT, so a
    // timeout returns an empty object.
    Results = {};
    Form->ExecuteScript(QString("tests.%1();").arg(test));
    EXPECT_TRUE(test::WaitUntil([this] { return !Results.isEmpty(); }, 60000)) << test.toStdString();
    return Results;
  }

  // Both counts must reach zero within 30 s: no job still running and no reply left alive.
  bool WorkersEnded() {
    return test::WaitUntil(
        [this] { return Archive->Workers().RunningJobs() == 0 && Archive->Workers().LiveReplies() == 0; }, 30000);
  }

  static void ExpectSame(const QJsonObject &got, const QByteArray &bytes) {
    // On an error only this helper returns; the calling test goes on.
    ASSERT_FALSE(got.contains("error")) << got.value("error").toString().toStdString();
    EXPECT_EQ(got.value("size").toDouble(), double(bytes.size()));
    EXPECT_EQ(got.value("sha256").toString(), Sha256(bytes));
  }

  QTemporaryDir Dir;
  const QByteArray Big = RandomBytes(BigSize, 1);
  const QByteArray Damaged = RandomBytes(2 * 1024 * 1024, 2);
  QList<QByteArray> PartBytes;
  TAppArchiveReader Reader;
  std::unique_ptr<TAppArchiveFiles> Archive;
  std::unique_ptr<QWidget> Host;
  IBrowserForm *Form = nullptr;
  QPointer<TBrowserExternalModule> Bridge;
  QJsonObject Results;
};

} // namespace

TEST_F(ArchiveServingTest, ALargeMemberReachesThePageByteForByte) {
  ExpectSame(Run("big").value("big").toObject(), Big);
  EXPECT_TRUE(WorkersEnded());
}

// As a video seeks: the member from a position on.
TEST_F(ArchiveServingTest, ARangeOfALargeMemberReachesThePage) {
  // From byte 5,000,000 on: 16,777,549 − 5,000,000 = 11,777,549 bytes must arrive.
  ExpectSame(Run("range").value("range").toObject(), Big.mid(5000000));
  EXPECT_TRUE(WorkersEnded());
}

TEST_F(ArchiveServingTest, SeveralMembersAtOnceEachReachThePageByteForByte) {
  // Promise.all keeps the order of the names, so the i-th entry belongs to part i.
  const QJsonArray parts = Run("parts").value("parts").toArray();
  ASSERT_EQ(parts.size(), Parts);
  for (int i = 0; i < Parts; ++i) {
    SCOPED_TRACE(i);
    ExpectSame(parts[i].toObject(), PartBytes[i]);
  }
  EXPECT_TRUE(WorkersEnded());
}

TEST_F(ArchiveServingTest, ADamagedMemberIsAFailedRequest) {
  const QJsonObject damaged = Run("damaged").value("damaged").toObject();
  EXPECT_TRUE(damaged.contains("error")) << QJsonDocument(damaged).toJson().toStdString();
  EXPECT_TRUE(WorkersEnded());
}

TEST_F(ArchiveServingTest, ARequestThePageAbortsEndsItsWorkerAndLeavesNoReply) {
  // At least one piece arrives before the abort; then the worker must end, and the same member
  // must still be served whole.
  EXPECT_GT(Run("abort").value("first").toInt(), 0);
  EXPECT_TRUE(WorkersEnded());
  // The next request is served as before.
  ExpectSame(Run("big").value("big").toObject(), Big);
}

// While the page holds a member half read, the window's thread goes on turning and the bridge answers every call;
// the member is still being served (its reply lives, its worker waits) and then arrives whole.
TEST_F(ArchiveServingTest, TheBridgeAnswersWhileAMemberIsHalfRead) {
  int turns = 0;
  QTimer counter;
  // A zero-interval timer fires once per turn of the event loop, so turns counts how often the
  // window's thread ran while hold made its calls.
  QObject::connect(&counter, &QTimer::timeout, [&turns] { ++turns; });
  counter.start(0);
  EXPECT_EQ(Run("hold").value("hellos").toInt(), Hellos);
  EXPECT_GE(turns, Hellos);
  // Exactly one reply is alive: the member held half read.
  EXPECT_EQ(Archive->Workers().LiveReplies(), 1) << "the member was served whole before the page read it";
  ExpectSame(Run("finish").value("held").toObject(), Big);
  EXPECT_TRUE(WorkersEnded());
}
