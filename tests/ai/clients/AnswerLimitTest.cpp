// Both AI clients against a peer that streams without end, far faster than any model: the request ends with a
// failure that names the limit passed, the process grows by little meanwhile, and the client holds nothing of the
// answer afterwards.
#include <QCoreApplication>
#include <QFile>
#include <QNetworkReply>
#include <algorithm>
#include <gtest/gtest.h>
#include <limits>

#include "ClientTestSupport.h"
#include "FloodPeer.h"
#include "TestPeer.h"
#include "ai/clients/OllamaChatRequest.h"
#include "ai/clients/OpenAI.h"
#include "support/ProcessFigures.h"

using namespace vantorel::ai;
using namespace vantorel::test;

namespace {

const QString AnswerTooLarge = QStringLiteral("end: failed: The answer was ended: it is larger than 16 MiB.");
const QString LineTooLong = QStringLiteral("end: failed: The answer was ended: a line of it is longer than 16 MiB.");

qint64 ResidentBytes(const QByteArray &figure) { return ProcFigure("status", figure) * 1024; }

bool ResetPeakResident() {
  QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
  return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

struct TEndlessCase {
  const char *Name;
  QByteArray Head;
  QByteArray Repeated;
  QString End;
};

// Runs the request against the endless case, then checks what it left.
void CheckEndless(TTestPeer &peer, THttpStream &client, const TEndlessCase &c,
                  const std::function<bool(TClientTrace &)> &start) {
  SCOPED_TRACE(c.Name);
  peer.SetScenario({TPeerStep::Write(c.Head), TPeerStep::Endless(c.Repeated)});
  TClientTrace trace;
  ASSERT_TRUE(ResetPeakResident());
  const qint64 before = ResidentBytes("VmRSS");
  ASSERT_TRUE(start(trace));
  ASSERT_TRUE(trace.WaitForEnd());
  EXPECT_EQ(trace.Events.value(trace.Events.size() - 1), c.End);
  // The answer's buffers, a few copies of 16 MiB at most, and the network's read-ahead of 1 MiB: far below the
  // half gigabyte a whole IDE may take, where a reader without limits reaches the peer's gigabyte.
  EXPECT_LT(ResidentBytes("VmHWM") - before, qint64(256) << 20);
  EXPECT_EQ(client.HeldBytes(), 0);
  EXPECT_TRUE(WaitUntil(
      [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return client.findChildren<QNetworkReply *>().isEmpty();
      },
      10000))
      << "the reply is gone";
}

QByteArray OllamaPiece(const QByteArray &content) {
  return R"({"model":"m1","created_at":"t","message":{"role":"assistant","content":")" + content +
         R"("},"done":false})"
         "\n";
}

} // namespace

TEST(AnswerLimit, AnEndlessOllamaAnswerEndsAtItsLimit) {
  TTestPeer peer;
  TChatRequest request(peer.Url(QStringLiteral("/api/")));
  const QByteArray ok = HttpHead(200, "OK", "application/x-ndjson");
  const TEndlessCase cases[] = {
      {"pieces of text", ok, OllamaPiece(QByteArray(64 * 1024, 'a')), AnswerTooLarge},
      // The answer's first line: it passes the line's limit with the same byte as the answer's, and is named. After
      // other lines it would pass the answer's limit first whenever a network piece ended within their length of it.
      {"a line without end", ok + R"({"model":"m1","message":{"content":")", QByteArray(64 * 1024, 'x'), LineTooLong},
      {"an error body without end", HttpHead(500, "Internal Server Error", "text/plain"), QByteArray(64 * 1024, 'e'),
       AnswerTooLarge},
  };
  for (const TEndlessCase &c : cases)
    CheckEndless(peer, request, c, [&](TClientTrace &trace) {
      return request.Run([](TChatParams &params) { params.Stream = true; }, {}, {}, trace.EndProc());
    });
}

TEST(AnswerLimit, AnEndlessOpenAIAnswerEndsAtItsLimit) {
  TTestPeer peer;
  qputenv("VANTOREL_OPENAI_URL", peer.Url(QStringLiteral("/v1/")).toUtf8());
  openai::TOpenAI client{QString()};
  const QByteArray ok = HttpHead(200, "OK", "text/event-stream");
  const QByteArray text(64 * 1024, 'a');
  const TEndlessCase cases[] = {
      {"events of text", ok, R"(data: {"choices":[{"delta":{"content":")" + text + "\"}}]}\n\n", AnswerTooLarge},
      {"one event without end", ok, "data: " + text + '\n', AnswerTooLarge},
      {"comments without end", ok, QByteArray(": keep-alive\n").repeated(4096), AnswerTooLarge},
      {"a line without end", ok + "data: ", text, LineTooLong},
  };
  for (const TEndlessCase &c : cases)
    CheckEndless(peer, client, c,
                 [&](TClientTrace &trace) { return client.CreateChatCompletionStream({}, {}, trace.EndProc()); });
  qunsetenv("VANTOREL_OPENAI_URL");
}

// The network stops reading near the limit against a peer as fast as the loopback: the read-ahead limit holds
// from the answer's first byte, not from whenever the window's thread gets to it. Counted as the bytes this
// process read (nearly all from the peer's socket); what the peer sent also fills the system's buffers.
TEST(AnswerLimit, TheNetworkStopsReadingNearTheLimit) {
  TFloodPeer peer(HttpHead(200, "OK", "application/x-ndjson"), OllamaPiece(QByteArray(1000, 'a')));
  TChatRequest request(QStringLiteral("http://127.0.0.1:%1/api/").arg(peer.Port()));
  qint64 fewestRead = std::numeric_limits<qint64>::max();
  for (int round = 1; round <= 5; ++round) {
    SCOPED_TRACE(round);
    const qint64 readBefore = ProcFigure("io", "rchar");
    TClientTrace trace;
    ASSERT_TRUE(request.Run([](TChatParams &params) { params.Stream = true; }, {}, {}, trace.EndProc()));
    ASSERT_TRUE(trace.WaitForEnd());
    EXPECT_EQ(trace.Events.value(0), AnswerTooLarge);
    ASSERT_TRUE(WaitUntil([&] { return peer.Served() == round; }, 30000)) << "the client hung up";
    const qint64 read = ProcFigure("io", "rchar") - readBefore;
    EXPECT_LT(read, 3 * THttpStream::MaxAnswerBytes) << "read without a limit";
    fewestRead = std::min(fewestRead, read);
  }
  // The limit, the network's read-ahead of 1 MiB and what its layers had on the way: 17.5 to 21 MiB in all here, up
  // to 28 MiB in a round on a loaded machine; a reader that heeds no limit at first takes tens to hundreds of MiB from
  // this peer.
  EXPECT_LT(fewestRead, THttpStream::MaxAnswerBytes + (8 << 20));
}

// The user's stop in the middle of a long answer gives back what the answer held as well.
TEST(AnswerLimit, AStopGivesTheAnswerBack) {
  TTestPeer peer;
  TChatRequest request(peer.Url(QStringLiteral("/api/")));
  peer.SetScenario({TPeerStep::Write(HttpHead(200, "OK", "application/x-ndjson")),
                    TPeerStep::Endless(OllamaPiece(QByteArray(1024, 'a')))});
  TClientTrace trace;
  qsizetype heldAtStop = 0;
  const auto stopAfterAMegabyte = [&](const TChatResponseResult &, bool &abort) {
    heldAtStop = request.HeldBytes();
    abort = heldAtStop > (1 << 20);
  };
  ASSERT_TRUE(request.Run([](TChatParams &params) { params.Stream = true; }, stopAfterAMegabyte, {}, trace.EndProc()));
  ASSERT_TRUE(trace.WaitForEnd());
  EXPECT_EQ(trace.Events, QStringList{QStringLiteral("end: stopped: ")});
  EXPECT_GT(heldAtStop, 1 << 20);
  EXPECT_EQ(request.HeldBytes(), 0);
}
