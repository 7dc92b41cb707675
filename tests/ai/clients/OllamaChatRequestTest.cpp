// The Ollama chat request against a loopback peer: the body on the wire, the streamed reply however it is cut,
// errors, time limits and stops.
#include <QTcpSocket>
#include <gtest/gtest.h>

#include "ClientTestSupport.h"
#include "TestPeer.h"
#include "ai/clients/OllamaChatRequest.h"

using namespace vantorel::ai;
using namespace vantorel::test;

namespace {

// One streamed line that is not the last. Its done is false, and its content is one piece of the
// answer.
QByteArray Piece(const QByteArray &content) {
  return R"({"model":"m1","created_at":"2025-01-01T00:00:00Z","message":{"role":"assistant","content":")" + content +
         R"("},"done":false})"
         "\n";
}

// The last line has done set to true, empty content and the statistics. total_duration is larger
// than any 32-bit value, so a narrower count would show up in the trace.
const QByteArray Final =
    R"({"model":"m1","created_at":"2025-01-01T00:00:01Z","message":{"role":"assistant","content":""},"done":true,)"
    R"("done_reason":"stop","total_duration":9000000001,"load_duration":2,"prompt_eval_count":3,)"
    R"("prompt_eval_duration":4,"eval_count":5,"eval_duration":6})"
    "\n";

// "é€" then "😀" and a line break, then the final line.
const QByteArray StreamedAnswer = Piece("é€") + Piece(R"(😀\n)") + Final;

const QByteArray Ndjson = "application/x-ndjson";

// The final report carries the whole answer joined from the pieces, even though the last line's
// own content is empty. The JSON escape \n arrives as a real line feed.
const QStringList StreamTrace = {QStringLiteral("piece: é€"), QStringLiteral("piece: 😀\n"),
                                 QStringLiteral("final: é€😀\n | m1 stop 9000000001 2 3 4 5 6"),
                                 QStringLiteral("end: completed: ")};

// Records each piece, the final result and each error as text, next to the end that TClientTrace
// records.
struct TChatRun : TClientTrace {
  std::function<void(TChatRequest &, const TChatResponseResult &, bool &)> OnResult;
  // Stays true only if every result and error callback saw the request as running.
  bool RunningInsideCallbacks = true;

  bool Start(TChatRequest &request, const QString &prompt = QStringLiteral("hi"), bool stream = true) {
    // Run takes, in order, a procedure that fills the parameters, one for each result, one for
    // each error text, and the end procedure.
    return request.Run(
        [=](TChatParams &params) {
          params.Model = QStringLiteral("m1");
          params.Stream = stream;
          params.AppendMessage({TChatMessageRole::cmrUser, prompt, {}, {}});
        },
        [this, &request](const TChatResponseResult &result, bool &abort) {
          RunningInsideCallbacks = RunningInsideCallbacks && request.IsRunning();
          if (!result.Done)
            Events.append(QStringLiteral("piece: ") + result.Message.Content);
          else
            Events.append(QStringLiteral("final: %1 | %2 %3 %4 %5 %6 %7 %8 %9")
                              .arg(result.Message.Content, result.Model, result.DoneReason)
                              .arg(result.TotalDuration)
                              .arg(result.LoadDuration)
                              .arg(result.PromptEvalCount)
                              .arg(result.PromptEvalDuration)
                              .arg(result.EvalCount)
                              .arg(result.EvalDuration));
          // OnResult may set abort or call Stop, which lets a test end the request from inside a
          // result.
          if (OnResult)
            OnResult(request, result, abort);
        },
        [this, &request](const QString &error) {
          RunningInsideCallbacks = RunningInsideCallbacks && request.IsRunning();
          Events.append(QStringLiteral("error: ") + error);
        },
        EndProc());
  }
};

TPeerScenario Streamed(const QByteArray &body) {
  // The whole reply goes out in one write, then the peer closes, which marks the end of the
  // stream.
  return {TPeerStep::Write(HttpHead(200, "OK", Ndjson) + body), TPeerStep::Close()};
}

class OllamaChatRequestTest : public ::testing::Test {
protected:
  TTestPeer Peer;
  TChatRequest Request{Peer.Url(QStringLiteral("/api/"))};

  // Every run must end exactly once, leave the request idle, and report its pieces and errors
  // while it is still running.
  QStringList Run(const TPeerScenario &scenario, bool stream = true) {
    Peer.SetScenario(scenario);
    TChatRun run;
    EXPECT_TRUE(run.Start(Request, QStringLiteral("hi"), stream));
    EXPECT_TRUE(run.WaitForEnd());
    EXPECT_EQ(run.Ends, 1);
    EXPECT_TRUE(run.RunningInsideCallbacks) << "the pieces and the error are told while the request runs";
    EXPECT_FALSE(Request.IsRunning());
    return run.Events;
  }
};

} // namespace

TEST_F(OllamaChatRequestTest, PostsTheBodyToTheChatEndpoint) {
  Peer.SetScenario(Streamed(StreamedAnswer));
  TChatRun run;
  ASSERT_TRUE(run.Start(Request, QStringLiteral("é€😀")));
  // Run starts the request and returns before any answer arrives. It refuses a second start while
  // one runs.
  EXPECT_TRUE(Request.IsRunning());
  EXPECT_FALSE(run.Start(Request)) << "a second request while one runs";
  ASSERT_TRUE(run.WaitForEnd());
  EXPECT_TRUE(run.RunningInsideCallbacks);
  EXPECT_EQ(run.Events, StreamTrace);

  const QList<TRecordedRequest> requests = Peer.Requests();
  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(requests[0].Method, "POST");
  EXPECT_EQ(requests[0].Path, "/api/chat");
  // The body on the wire equals what the same parameters build on top of their start values.
  TChatParams expected;
  expected.Model = QStringLiteral("m1");
  expected.Stream = true;
  expected.AppendMessage({TChatMessageRole::cmrUser, QStringLiteral("é€😀"), {}, {}});
  EXPECT_EQ(requests[0].Body, expected.ToString().value());
}

TEST_F(OllamaChatRequestTest, AnyCutOfTheReplyGivesTheSameReport) {
  const QByteArray reply = HttpHead(200, "OK", Ndjson) + StreamedAnswer;
  EXPECT_EQ(Run({TPeerStep::Write(reply), TPeerStep::Close()}), StreamTrace) << "in one block";
  // Each offset must give the same trace as the reply sent in one block, whether it falls inside
  // the head, inside a multi-byte character or between lines.
  for (qsizetype cut = 1; cut < reply.size(); ++cut) {
    SCOPED_TRACE(cut);
    ASSERT_EQ(Run(CutReply(reply, cut)), StreamTrace);
  }
}

TEST_F(OllamaChatRequestTest, RepliesAndFaultsAreReportedOnce) {
  struct TCase {
    const char *Name;
    TPeerScenario Scenario;
    QStringList Expected;
  };
  // The quotes inside the server's error text are kept in the report.
  const QByteArray notFound = R"({"error":"model \"m1\" not found, try pulling it first"})";
  // A JSON body's error member is used as it stands. A body without one, whether empty or HTML, is
  // named by its status and reason. An error line in the stream ends the request, so the piece
  // after it is never reported. An answer that ends without a done line, whether cut off or reset,
  // fails as incomplete. A final line without statistics gives zeros and an empty reason, shown as
  // two spaces. Lines after the final one are ignored.
  const TCase cases[] = {
      {"the server's error",
       WholeReply(404, "Not Found", "application/json", notFound),
       {QStringLiteral("error: model \"m1\" not found, try pulling it first"),
        QStringLiteral("end: server error: model \"m1\" not found, try pulling it first")}},
      {"an error status without a body",
       WholeReply(401, "Unauthorized", "text/plain", {}),
       {QStringLiteral("error: HTTP 401 Unauthorized"), QStringLiteral("end: server error: HTTP 401 Unauthorized")}},
      {"an error status with a page",
       WholeReply(502, "Bad Gateway", "text/html", "<html>bad</html>"),
       {QStringLiteral("error: HTTP 502 Bad Gateway"), QStringLiteral("end: server error: HTTP 502 Bad Gateway")}},
      {"an empty 500",
       WholeReply(500, "Internal Server Error", "text/plain", {}),
       {QStringLiteral("error: HTTP 500 Internal Server Error"),
        QStringLiteral("end: server error: HTTP 500 Internal Server Error")}},
      {"an error line inside the stream",
       Streamed(Piece("A") +
                R"({"error":"out of memory"})"
                "\n" +
                Piece("B")),
       {QStringLiteral("piece: A"), QStringLiteral("error: out of memory"),
        QStringLiteral("end: server error: out of memory")}},
      {"a dropped connection",
       Streamed(Piece("A")),
       {QStringLiteral("piece: A"), QStringLiteral("end: failed: The answer ended before it was complete.")}},
      {"a reset",
       {TPeerStep::Write(HttpHead(200, "OK", Ndjson) + Piece("A")), TPeerStep::Delay(50), TPeerStep::Reset()},
       {QStringLiteral("piece: A"), QStringLiteral("end: failed: The answer ended before it was complete.")}},
      {"a line cut off",
       Streamed(Piece("A") + Final.left(40)),
       {QStringLiteral("piece: A"), QStringLiteral("end: failed: The answer ended before it was complete.")}},
      {"a line that is not JSON",
       Streamed(Piece("A") + "<html>\n" + Final),
       {QStringLiteral("piece: A"), QStringLiteral("end: failed: The server's answer holds a line that is not JSON.")}},
      {"a line without its model",
       Streamed(R"({"created_at":"t","message":{"role":"a","content":"x"},"done":false})"
                "\n"),
       {QStringLiteral("end: failed: The server's answer lacks \"model\".")}},
      {"a final line without statistics",
       Streamed(R"({"model":"m1","created_at":"t","message":{"role":"assistant","content":"x"},"done":true})"),
       {QStringLiteral("final: x | m1  0 0 0 0 0 0"), QStringLiteral("end: completed: ")}},
      {"lines after the final one",
       Streamed(Final + Piece("late")),
       {QStringLiteral("final:  | m1 stop 9000000001 2 3 4 5 6"), QStringLiteral("end: completed: ")}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Run(c.Scenario), c.Expected);
  }
}

TEST_F(OllamaChatRequestTest, AnAnswerThatIsNotStreamedIsReportedOnceWhole) {
  // One JSON object with no line feed. It is read when the reply ends and reported once, as the
  // final result, with eval_count in the fifth statistic.
  const QByteArray whole =
      R"({"model":"m1","created_at":"t","message":{"role":"assistant","content":"all €"},"done":true,"eval_count":7})";
  EXPECT_EQ(Run(WholeReply(200, "OK", "application/json", whole), false),
            (QStringList{QStringLiteral("final: all € | m1  0 0 0 0 7 0"), QStringLiteral("end: completed: ")}));
}

TEST_F(OllamaChatRequestTest, ASecondRequestReportsOnlyItsOwnText) {
  // Index 1 is the final report. The second run's text must not start with the first run's answer,
  // so the joined text is reset for each run.
  EXPECT_EQ(Run(Streamed(Piece("a long first answer") + Final)).value(1),
            QStringLiteral("final: a long first answer | m1 stop 9000000001 2 3 4 5 6"));
  EXPECT_EQ(Run(Streamed(Piece("short") + Final)).value(1),
            QStringLiteral("final: short | m1 stop 9000000001 2 3 4 5 6"));
}

TEST_F(OllamaChatRequestTest, ToolCallsAreMatchedByName) {
  // Three calls: one to a tool the request does not declare, and two to weather, one of them
  // without the optional unit.
  const QByteArray line = R"({"model":"m1","created_at":"t","message":{"role":"assistant","content":"","tool_calls":[)"
                          R"({"function":{"name":"unknown","arguments":{"city":"Oslo"}}},)"
                          R"({"function":{"name":"weather","arguments":{"city":"Oslo"}}},)"
                          R"({"function":{"name":"weather","arguments":{"city":"Rome","unit":"C"}}}]},"done":true})";
  Peer.SetScenario(Streamed(line));
  QStringList calls;
  Request.Run(
      [](TChatParams &params) {
        // The declared tool's parameters: city is required and unit is optional.
        params.Tools.append({QStringLiteral("weather"),
                             {},
                             {{{{QStringLiteral("city"), {}, true, {}}, {QStringLiteral("unit"), {}, false, {}}}}}});
      },
      [&](const TChatResponseResult &result, bool &) {
        for (const TResponseToolCall &call : result.ToolCalls) {
          QStringList arguments;
          for (const TResponseToolCallArgument &argument : call.Arguments)
            arguments.append(argument.Name + '=' + argument.Value);
          calls.append(call.Name + '(' + arguments.join(',') + ')');
        }
      },
      {}, {});
  // There is no end procedure here, so the wait is on IsRunning.
  ASSERT_TRUE(WaitUntil([&] { return !Request.IsRunning(); }, 30000));
  // The undeclared call is left out. Each kept call lists the declared parameters in their order,
  // with an empty value for one that was not sent.
  EXPECT_EQ(calls,
            (QStringList{QStringLiteral("weather(city=Oslo,unit=)"), QStringLiteral("weather(city=Rome,unit=C)")}));
}

TEST_F(OllamaChatRequestTest, StopEndsTheTransferAtOnce) {
  // The peer would go on after a minute; the test waits far less than that.
  const TPeerScenario slow = {TPeerStep::Write(HttpHead(200, "OK", Ndjson) + Piece("A")), TPeerStep::Delay(60000),
                              TPeerStep::Write(Piece("B") + Final)};
  const QStringList stopped = {QStringLiteral("piece: A"), QStringLiteral("end: stopped: ")};
  {
    SCOPED_TRACE("the abort flag of a piece");
    Peer.SetScenario(slow);
    TChatRun run;
    // Setting abort in a result callback ends the request as stopped, and Stopped reports it
    // afterwards.
    run.OnResult = [](TChatRequest &, const TChatResponseResult &, bool &abort) { abort = true; };
    run.Start(Request);
    ASSERT_TRUE(run.WaitForEnd());
    EXPECT_EQ(run.Events, stopped);
    EXPECT_TRUE(Request.Stopped());
  }
  {
    SCOPED_TRACE("Stop inside a piece");
    Peer.SetScenario(slow);
    TChatRun run;
    // Stop called from inside the result callback must give the same single end.
    run.OnResult = [](TChatRequest &request, const TChatResponseResult &, bool &) { request.Stop(); };
    run.Start(Request);
    ASSERT_TRUE(run.WaitForEnd());
    EXPECT_EQ(run.Events, stopped);
  }
  {
    SCOPED_TRACE("Stop while nothing arrives");
    Peer.SetScenario(slow);
    TChatRun run;
    run.Start(Request);
    ASSERT_TRUE(WaitUntil([&] { return !run.Events.isEmpty(); }, 30000));
    // Once the first piece has been reported, Stop from outside reports the end before it returns,
    // so the check needs no wait.
    Request.Stop();
    EXPECT_EQ(run.Events, stopped) << "the end is reported by Stop itself";
    EXPECT_FALSE(Request.IsRunning());
  }
  {
    SCOPED_TRACE("Stop before the answer begins");
    Peer.SetScenario({TPeerStep::Delay(60000)});
    const qsizetype received = Peer.Requests().size();
    TChatRun run;
    run.Start(Request);
    // Waits until the peer has the request, so the stop hits a request that was sent but not yet
    // answered.
    ASSERT_TRUE(WaitUntil([&] { return Peer.Requests().size() > received; }, 30000));
    Request.Stop();
    EXPECT_EQ(run.Events, QStringList{QStringLiteral("end: stopped: ")});
  }
}

TEST_F(OllamaChatRequestTest, TimeLimitsEndTheRequestAsATimeOut) {
  // Both limits are in seconds: 1 s to connect and 1 s of silence.
  Request.SetConnectionTimeout(1);
  Request.SetResponseTimeout(1);
  EXPECT_EQ(Run({TPeerStep::Write(HttpHead(200, "OK", Ndjson) + Piece("A")), TPeerStep::Delay(60000)}),
            (QStringList{QStringLiteral("piece: A"),
                         QStringLiteral("end: timed out: The server sent nothing within the time limit (1 s).")}))
      << "a stall";
  // With no byte at all, the silence limit gives the same message as a stall.
  EXPECT_EQ(Run({TPeerStep::Delay(60000)}),
            QStringList{QStringLiteral("end: timed out: The server sent nothing within the time limit (1 s).")})
      << "no answer at all";

  // The listener's queue is full, so the connection never completes and only the connection limit
  // ends it. The peer's empty scenario is never reached.
  TNeverAcceptingListener listener;
  Request.SetApiUrl(QStringLiteral("http://127.0.0.1:%1/api/").arg(listener.Port()));
  EXPECT_EQ(Run({}),
            QStringList{QStringLiteral("end: timed out: The server could not be reached within the time limit (1 s).")})
      << "a connection that never completes";
}

// Each byte restarts the silence's limit, so only the answer's own time limit ends an answer that trickles in.
TEST_F(OllamaChatRequestTest, ATrickleEndsAtTheAnswersTimeLimit) {
  // After the first piece, the peer sends one byte of a second line every 100 ms. Each byte comes
  // well within the 1 s silence limit, but the line has over a hundred bytes, so it would take far
  // longer than the 2 s answer limit.
  TPeerScenario trickle = {TPeerStep::Write(HttpHead(200, "OK", Ndjson) + Piece("A"))};
  for (const char byte : Piece("never whole"))
    trickle << TPeerStep::Delay(100) << TPeerStep::Write(QByteArray(1, byte));
  Request.SetResponseTimeout(1);
  Request.SetAnswerTimeLimit(2);
  const QStringList expected = {QStringLiteral("piece: A"),
                                QStringLiteral("end: timed out: The answer did not end within the time limit (2 s).")};
  EXPECT_EQ(Run(trickle), expected);
}

TEST_F(OllamaChatRequestTest, ARefusedConnectionFails) {
  // The port had a listener that has since closed, so nothing listens there. The network layer's
  // refusal text becomes the failure message.
  Request.SetApiUrl(QStringLiteral("http://127.0.0.1:%1/api/").arg(RefusingPort()));
  EXPECT_EQ(Run({}), QStringList{QStringLiteral("end: failed: Connection refused")});
}

TEST_F(OllamaChatRequestTest, AMissingImageEndsTheRequestBeforeAnythingIsSent) {
  TClientTrace trace;
  // The image is checked when the body is built, before anything is sent. The failure is reported
  // before Run returns, so the trace can be read at once.
  Request.Run(
      [](TChatParams &params) {
        params.AppendMessage({TChatMessageRole::cmrUser, {}, {QStringLiteral("/nonexistent/x.png")}, {}});
      },
      {}, {}, trace.EndProc());
  EXPECT_EQ(trace.Events,
            QStringList{QStringLiteral("end: failed: The chat message images is set but some file do not exist.")});
  EXPECT_FALSE(Request.IsRunning());
  EXPECT_TRUE(Peer.Requests().isEmpty());
}

TEST_F(OllamaChatRequestTest, TheEndProcedureMayStartTheNextRequest) {
  struct TCase {
    const char *Name;
    TPeerScenario First;
    bool AbortFirst;
  };
  // Each case ends the first request in a different way: completed, a line that is not JSON, a
  // stop, an answer cut short, an error line, and a stop at the last line. Final.chopped(1) drops
  // the line feed, so that last line is read only when the reply ends, and that is where the stop
  // happens.
  const TCase cases[] = {
      {"after a whole answer", Streamed(StreamedAnswer), false},
      {"after a line that is not JSON", Streamed("<html>\n" + StreamedAnswer), false},
      {"after a stop", Streamed(StreamedAnswer), true},
      {"after an answer cut short", Streamed(Piece("A")), false},
      // A last line without its line feed is read when the reply ends, after the last read.
      {"after an error as the last line", Streamed(R"({"error":"x"})"), false},
      {"after a stop at the last line", Streamed(Final.chopped(1)), true},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    Peer.SetScenario(c.First);
    TChatRun first;
    TChatRun next;
    // Sets abort on each result only where the case asks for it.
    first.OnResult = [&](TChatRequest &, const TChatResponseResult &, bool &abort) { abort = c.AbortFirst; };
    // The end procedure starts the next request on the same object. So each way of ending must
    // leave the request free to run again while the end is still being reported.
    ASSERT_TRUE(Request.Run({},
                            first.OnResult
                                ? [&](const TChatResponseResult &r, bool &abort) { first.OnResult(Request, r, abort); }
                                : TChatResponseProc(),
                            {}, [&](const TRequestEnd &) {
                              ++first.Ends;
                              // The scenario is replaced before the next start so that the second
                              // request gets a whole answer.
                              Peer.SetScenario(Streamed(StreamedAnswer));
                              EXPECT_TRUE(next.Start(Request));
                            }));
    ASSERT_TRUE(first.WaitForEnd());
    ASSERT_TRUE(next.WaitForEnd());
    EXPECT_EQ(next.Events, StreamTrace);
    // The first request's end procedure ran exactly once, even though the next request started
    // from inside it.
    EXPECT_EQ(first.Ends, 1);
  }
}
