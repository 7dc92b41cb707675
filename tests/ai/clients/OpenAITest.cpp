// Our OpenAI chat-completions client against a loopback peer speaking server-sent events.
#include <gtest/gtest.h>

#include "ClientTestSupport.h"
#include "TestPeer.h"
#include "ai/clients/OpenAI.h"
#include "ai/clients/OpenAIChatHistory.h"

using namespace vantorel::ai;
using namespace vantorel::ai::openai;
using namespace vantorel::test;

namespace {

// The client gets this key wrapped in spaces, a tab and CR LF, so these tests can check that the
// bearer header carries it bare and that no end message ever contains it.
const QByteArray Key = "sk-test-4f1d9c";
const QByteArray EventStream = "text/event-stream";

// Wraps a delta object in one whole server-sent event: a data line with one choice at index 0,
// then the blank line that ends the event. Example: Event(R"({"content":"A"})") gives a data line
// ending in "delta":{"content":"A"}}]} followed by two newlines.
QByteArray Event(const QByteArray &delta) {
  return R"(data: {"id":"c1","model":"g","choices":[{"index":0,"delta":)" + delta + "}]}\n\n";
}

// A comment, a piece with only the role, "é€", a piece without any choice, "😀" in an event of two data lines (with
// CR LF line ends), a null content with the finish, and the end.
const QByteArray StreamedAnswer = ": keep-alive\n\n" + Event(R"({"role":"assistant","content":""})") +
                                  Event(R"({"content":"é€"})") +
                                  R"(data: {"id":"c1","choices":[]})"
                                  "\n\n" +
                                  "data: {\"choices\":[{\"delta\":\r\ndata: {\"content\":\"😀\"}}]}\r\n\r\n" +
                                  R"(data: {"choices":[{"index":0,"delta":{"content":null},"finish_reason":"stop"}]})"
                                  "\n\n" +
                                  "data: [DONE]\n\n";

// These are the callback's events for StreamedAnswer, in order. The keep-alive comment adds none.
// The role-only piece and the null-content finish piece each give an empty "chunk: ''". The
// choice-less piece gives its own entry, and [DONE] gives "done" before the completed end.
const QStringList StreamTrace = {
    QStringLiteral("chunk: ''"),       QStringLiteral("chunk: 'é€'"), QStringLiteral("chunk without choice"),
    QStringLiteral("chunk: '😀'"),     QStringLiteral("chunk: ''"),   QStringLiteral("done"),
    QStringLiteral("end: completed: ")};

struct TStreamRun : TClientTrace {
  // When set, the chunk callback asks to cancel at the first chunk whose text is not empty. A
  // role-only chunk with empty text does not count.
  bool CancelOnFirstText = false;

  // Returns what CreateChatCompletionStream returns. A test expects false from a second start
  // while a request is still running.
  bool Start(TOpenAI &client, const QString &prompt = QStringLiteral("hi")) {
    return client.CreateChatCompletionStream(
        [=](TChatCompletionParams &params) {
          params.Model = QStringLiteral("gpt-5-nano");
          params.Messages.append(TChatMessage::User(prompt));
        },
        [this](const TChatChunk *chunk, bool done, bool &cancel) {
          // The chunk is dereferenced only when done is false. The cancel line below also checks
          // it for null, so a call that carries done is handled without touching the chunk.
          if (done)
            Events.append(QStringLiteral("done"));
          else if (chunk->Choices.isEmpty())
            Events.append(QStringLiteral("chunk without choice"));
          else
            Events.append(QStringLiteral("chunk: '%1'").arg(chunk->Text()));
          // The flag is written on every call. With CancelOnFirstText off it is always false, so a
          // run is never stopped by accident.
          cancel = CancelOnFirstText && chunk && !chunk->Text().isEmpty();
        },
        EndProc());
  }
};

// The head has no Content-Length, so the body runs until the peer closes the connection.
TPeerScenario Streamed(const QByteArray &body) {
  return {TPeerStep::Write(HttpHead(200, "OK", EventStream) + body), TPeerStep::Close()};
}

class OpenAITest : public ::testing::Test {
protected:
  TTestPeer Peer;
  // The padded key is what the trimming test relies on.
  TOpenAI Client{QString::fromLatin1(" \t" + Key + "\r\n")};

  // The client reads its base address from this variable. Only loopback http addresses are taken
  // (see the address test). TearDown removes the variable so later tests fall back to the real
  // service.
  void SetUp() override { qputenv("VANTOREL_OPENAI_URL", Peer.Url(QStringLiteral("/v1")).toUtf8()); }
  void TearDown() override { qunsetenv("VANTOREL_OPENAI_URL"); }

  // Plays one scenario on the shared Client and waits for its end. It checks that the end callback
  // ran exactly once and that the client is idle again, since the next run reuses the same Client.
  // EXPECT is used rather than ASSERT so the events are still returned for comparison.
  QStringList Run(const TPeerScenario &scenario) {
    Peer.SetScenario(scenario);
    TStreamRun run;
    EXPECT_TRUE(run.Start(Client));
    EXPECT_TRUE(run.WaitForEnd());
    EXPECT_EQ(run.Ends, 1);
    EXPECT_FALSE(Client.IsRunning());
    return run.Events;
  }
};

} // namespace

TEST_F(OpenAITest, PostsTheConversationWithTheTrimmedKey) {
  Peer.SetScenario(Streamed(StreamedAnswer));
  TStreamRun run;
  // The quotes check the JSON escaping, and the non-ASCII text must reach the body as raw UTF-8.
  ASSERT_TRUE(run.Start(Client, QStringLiteral("é€😀 \"x\"")));
  EXPECT_FALSE(run.Start(Client)) << "a second request while one runs";
  ASSERT_TRUE(run.WaitForEnd());
  EXPECT_EQ(run.Events, StreamTrace);

  // One recorded request shows that the refused second start sent nothing.
  const QList<TRecordedRequest> requests = Peer.Requests();
  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(requests[0].Method, "POST");
  EXPECT_EQ(requests[0].Path, "/v1/chat/completions");
  // Compared without printing: the key stays out of the output even when this fails.
  EXPECT_TRUE(requests[0].Header("Authorization") == "Bearer " + Key) << "the trimmed key as the bearer key";
  // The whole body is compared byte for byte: model, one user message, and "stream":true. The
  // quotes come out as \" and the non-ASCII text stays unescaped.
  EXPECT_EQ(requests[0].Body,
            R"({"model":"gpt-5-nano","messages":[{"role":"user","content":"é€😀 \"x\""}],"stream":true})");
}

// The reply is split at every byte from 1 to size − 1, with a short pause between the two writes.
// This puts a read boundary inside the HTTP head, inside CR LF pairs, and inside multi-byte UTF-8
// such as the three bytes of "€". Every split must give the same trace.
TEST_F(OpenAITest, AnyCutOfTheStreamGivesTheSameReport) {
  const QByteArray reply = HttpHead(200, "OK", EventStream) + StreamedAnswer;
  EXPECT_EQ(Run({TPeerStep::Write(reply), TPeerStep::Close()}), StreamTrace) << "in one block";
  for (qsizetype cut = 1; cut < reply.size(); ++cut) {
    SCOPED_TRACE(cut);
    // ASSERT stops at the first bad cut instead of reporting hundreds.
    ASSERT_EQ(Run(CutReply(reply, cut)), StreamTrace);
  }
}

TEST_F(OpenAITest, FaultsEndTheRequestWithTheServicesMessage) {
  struct TCase {
    const char *Name;
    TPeerScenario Scenario;
    QStringList Expected;
  };
  // A JSON error body gives its message. A body that is empty or not JSON gives "HTTP <status>
  // <reason>". An error event ends the stream before the later "B". A drop, a [DONE] without its
  // blank line and a reset all count as an incomplete answer.
  const TCase cases[] = {
      {"a refused key",
       WholeReply(401, "Unauthorized", "application/json",
                  R"({"error":{"message":"Incorrect API key provided.","type":"invalid_request_error"}})"),
       {QStringLiteral("end: server error: Incorrect API key provided.")}},
      {"an error status without a body",
       WholeReply(404, "Not Found", "text/plain", {}),
       {QStringLiteral("end: server error: HTTP 404 Not Found")}},
      {"an error status with a page",
       WholeReply(502, "Bad Gateway", "text/html", "<html>bad</html>"),
       {QStringLiteral("end: server error: HTTP 502 Bad Gateway")}},
      {"an empty 500",
       WholeReply(500, "Internal Server Error", "text/plain", {}),
       {QStringLiteral("end: server error: HTTP 500 Internal Server Error")}},
      {"an error event inside the stream",
       Streamed(Event(R"({"content":"A"})") +
                R"(data: {"error":{"message":"The server had an error."}})"
                "\n\n" +
                Event(R"({"content":"B"})")),
       {QStringLiteral("chunk: 'A'"), QStringLiteral("end: server error: The server had an error.")}},
      {"a dropped connection",
       Streamed(Event(R"({"content":"A"})")),
       {QStringLiteral("chunk: 'A'"), QStringLiteral("end: failed: The answer ended before it was complete.")}},
      {"an end without its blank line",
       Streamed(Event(R"({"content":"A"})") + "data: [DONE]"),
       {QStringLiteral("chunk: 'A'"), QStringLiteral("end: failed: The answer ended before it was complete.")}},
      {"a reset",
       {TPeerStep::Write(HttpHead(200, "OK", EventStream) + Event(R"({"content":"A"})")), TPeerStep::Delay(50),
        TPeerStep::Reset()},
       {QStringLiteral("chunk: 'A'"), QStringLiteral("end: failed: The answer ended before it was complete.")}},
      {"an event that is not JSON",
       Streamed("data: {oops\n\n"),
       {QStringLiteral("end: failed: The service's answer holds an event that is not JSON.")}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const QStringList events = Run(c.Scenario);
    EXPECT_EQ(events, c.Expected);
    // No end message may reveal the key.
    EXPECT_FALSE(events.join(u'\n').contains(QString::fromLatin1(Key)));
  }
}

TEST_F(OpenAITest, StopAndTimeLimitsEndTheStream) {
  // The sixty-second pause means each case below must end the stream long before the peer would go
  // on.
  const TPeerScenario slow = {TPeerStep::Write(HttpHead(200, "OK", EventStream) + Event(R"({"content":"A"})")),
                              TPeerStep::Delay(60000), TPeerStep::Write("data: [DONE]\n\n")};
  {
    SCOPED_TRACE("the cancel flag");
    Peer.SetScenario(slow);
    TStreamRun run;
    // Cancelling on "A" ends as stopped, and no "done" is reported.
    run.CancelOnFirstText = true;
    run.Start(Client);
    ASSERT_TRUE(run.WaitForEnd());
    EXPECT_EQ(run.Events, (QStringList{QStringLiteral("chunk: 'A'"), QStringLiteral("end: stopped: ")}));
  }
  {
    SCOPED_TRACE("a stall");
    // The one-second limit stays set on the fixture's Client for the rest of this test, including
    // the refused case.
    Client.SetResponseTimeout(1);
    EXPECT_EQ(Run(slow),
              (QStringList{QStringLiteral("chunk: 'A'"),
                           QStringLiteral("end: timed out: The server sent nothing within the time limit (1 s).")}));
  }
  {
    SCOPED_TRACE("refused");
    qputenv("VANTOREL_OPENAI_URL", QByteArrayLiteral("http://127.0.0.1:") + QByteArray::number(RefusingPort()));
    // The scenario is empty because the expected end is a refused connection, with no reply from
    // the peer.
    EXPECT_EQ(Run({}), QStringList{QStringLiteral("end: failed: Connection refused")});
  }
}

TEST(OpenAIAddress, OnlyLoopbackHttpAddressesReplaceTheService) {
  const QString service = QStringLiteral("https://api.openai.com/v1/");
  const std::pair<const char *, QString> cases[] = {
      {"http://127.0.0.1:8080/v1/", QStringLiteral("http://127.0.0.1:8080/v1/")},
      {"http://localhost:8080", QStringLiteral("http://localhost:8080/")},
      {"http://[::1]:9/v1", QStringLiteral("http://[::1]:9/v1/")},
      {"https://127.0.0.1/v1/", service},
      {"http://example.com/v1/", service},
      {"http://127.0.0.1.example.com/", service},
      {"http://10.0.0.1/", service},
      {"file:///tmp/x", service},
      {"", service},
  };
  for (const auto &[value, expected] : cases) {
    SCOPED_TRACE(value);
    qputenv("VANTOREL_OPENAI_URL", value);
    EXPECT_EQ(TOpenAI::BaseUrl(), expected);
  }
  qunsetenv("VANTOREL_OPENAI_URL");
  EXPECT_EQ(TOpenAI::BaseUrl(), service);
}

// After DefaultMaxMessages + 5 untrimmed messages, the one added with trimming on makes
// DefaultMaxMessages + 6. Keeping the newest DefaultMaxMessages drops numbers 1 to 6, so the first
// kept message is "7".
TEST(OpenAIChatHistory, KeepsTheNewestMessagesWhenTrimming) {
  TChatHistory history;
  for (int number = 1; number <= TChatHistory::DefaultMaxMessages + 5; ++number)
    history.AddMessage(QStringLiteral("user"), QString::number(number), {});
  EXPECT_EQ(history.Messages().size(), TChatHistory::DefaultMaxMessages + 5) << "trimming is off at first";

  history.SetAutoTrim(true);
  history.AddMessage(QStringLiteral("user"), QStringLiteral("last"), QStringLiteral("me"));
  const QList<TChatMessage> messages = history.Messages();
  ASSERT_EQ(messages.size(), TChatHistory::DefaultMaxMessages);
  EXPECT_EQ(messages.first().Content, QString::number(7));
  EXPECT_EQ(messages.last().Content, QStringLiteral("last"));
  EXPECT_EQ(messages.last().Name, QStringLiteral("me"));

  history.Clear();
  EXPECT_TRUE(history.Messages().isEmpty());
}
