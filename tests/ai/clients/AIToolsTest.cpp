// The tools objects: what keeps the main window open, and a new address reaching both requests.
#include <gtest/gtest.h>

#include "ClientTestSupport.h"
#include "TestPeer.h"
#include "ai/clients/OllamaAITools.h"
#include "ai/clients/OpenAITools.h"

using namespace vantorel::ai;
using namespace vantorel::test;

namespace {

// A peer that holds every request open for a minute, unless stopped.
TPeerScenario Holding() { return {TPeerStep::Delay(60000)}; }

} // namespace

// Both requests share one running state in the tools object. Before any run, IsRunning is false
// and neither cancel finds anything to cancel, and the chat history starts with trimming on at 50
// messages. The peer holds each request open in turn, so IsRunning follows that request alone, and
// Stop clears it at once, without waiting for the network.
TEST(OllamaAITools, EitherRunningRequestKeepsTheWindowOpen) {
  TTestPeer peer;
  peer.SetScenario(Holding());
  TOllamaAITools tools(peer.Url(QStringLiteral("/api/")));
  EXPECT_FALSE(tools.IsRunning());
  EXPECT_TRUE(tools.ChatHistory().AutoTrim());
  EXPECT_EQ(tools.ChatHistory().MaxMessages(), 50);
  EXPECT_FALSE(tools.CancelChat());
  EXPECT_FALSE(tools.CancelCode());
  for (TChatRequest *request : {&tools.ChatRequest(), &tools.CodeRequest()}) {
    TClientTrace trace;
    ASSERT_TRUE(request->Run({}, {}, {}, trace.EndProc()));
    EXPECT_TRUE(tools.IsRunning());
    request->Stop();
    EXPECT_FALSE(tools.IsRunning());
  }
}

// After SetApiUrl on each request, both runs reach only the second peer. Its 404 body with an
// error text ends each run as a server error that carries that text.
TEST(OllamaAITools, ANewAddressReachesBothRequests) {
  TTestPeer first;
  TTestPeer second;
  second.SetScenario(WholeReply(404, "Not Found", "application/json", R"({"error":"no model"})"));
  TOllamaAITools tools(first.Url(QStringLiteral("/api/")));
  for (TChatRequest *request : {&tools.ChatRequest(), &tools.CodeRequest()})
    request->SetApiUrl(second.Url(QStringLiteral("/other/")));
  for (TChatRequest *request : {&tools.ChatRequest(), &tools.CodeRequest()}) {
    TClientTrace trace;
    ASSERT_TRUE(request->Run({}, {}, {}, trace.EndProc()));
    ASSERT_TRUE(trace.WaitForEnd());
    EXPECT_EQ(trace.Events, QStringList{QStringLiteral("end: server error: no model")});
  }
  EXPECT_TRUE(first.Requests().isEmpty());
  ASSERT_EQ(second.Requests().size(), 2);
  // The path is the new address's path with the chat endpoint's name appended: "/other/" plus
  // "chat".
  EXPECT_EQ(second.Requests().last().Path, "/other/chat");
}

TEST(OpenAITools, RunningFlagsAndTransfersKeepTheWindowOpen) {
  TTestPeer peer;
  peer.SetScenario(Holding());
  // The client reads the service address from this environment variable, so it talks to the peer.
  // The variable is cleared at the end so that no later test reaches this peer.
  qputenv("VANTOREL_OPENAI_URL", peer.Url(QStringLiteral("/v1/")).toUtf8());
  TOpenAITools tools{QString()}; // an empty key matters only to the service
  EXPECT_FALSE(tools.IsRunning());
  EXPECT_TRUE(tools.ChatHistory().AutoTrim());

  // The flag set from outside counts as running on its own. It is reset before the transfer so the
  // next checks see only the stream.
  tools.SetCodeIsRunning(true);
  EXPECT_TRUE(tools.IsRunning()) << "the code pane streams while the chat pane is idle";
  tools.SetCodeIsRunning(false);

  TClientTrace trace;
  ASSERT_TRUE(tools.ChatRequest().CreateChatCompletionStream({}, {}, trace.EndProc()));
  EXPECT_TRUE(tools.IsRunning());
  tools.ChatRequest().Stop();
  EXPECT_FALSE(tools.IsRunning());
  // Stop reports the end itself, before it returns, as stopped with an empty message.
  EXPECT_EQ(trace.Events, QStringList{QStringLiteral("end: stopped: ")});
  qunsetenv("VANTOREL_OPENAI_URL");
}
