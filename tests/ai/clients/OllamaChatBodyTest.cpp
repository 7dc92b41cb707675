// The chat request body and the message records, without a server.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ai/clients/OllamaChatTypes.h"
#include "support/TestSupport.h"

using namespace vantorel::ai;

namespace {

// A user message with no images and no tool name.
TChatMessage UserMessage(const QString &content) { return {TChatMessageRole::cmrUser, content, {}, {}}; }

// The options' start values in their wire order. The long decimals are float values printed at
// double precision, so the body compares exactly.
const QByteArray DefaultOptions =
    R"("options":{"mirostat":0,"mirostat_eta":0.100000001490116,"mirostat_tau":5,"num_ctx":2048,"repeat_last_n":64,)"
    R"("repeat_penalty":1.10000002384186,"temperature":0.800000011920929,"seed":42,"tfs_z":1,"num_predict":128,)"
    R"("top_k":40,"top_p":0.899999976158142,"min_p":0})";

} // namespace

TEST(OllamaChatBody, StartValuesWithOneMessageGiveTheExactBody) {
  TChatParams params;
  params.Stream = true;
  params.AppendMessage(UserMessage(QStringLiteral("é€😀 \"q\" \\ \n\t\x01")));
  // Member order is fixed: model, think, stream, keep_alive, options, messages. With start values
  // the model is gemma3 and keep-alive is 5m.
  const QByteArray expected = R"({"model":"gemma3","think":false,"stream":true,"keep_alive":"5m",)" + DefaultOptions +
                              R"(,"messages":[{"role":"user","content":"é€😀 \"q\" \\ \n\t\u0001"}]})";
  EXPECT_EQ(params.ToString().value(), expected);
}

TEST(OllamaChatBody, OptionalMembersAppearOnlyWhenSet) {
  struct TCase {
    const char *Name;
    std::function<void(TChatParams &)> Change;
    QByteArray Expected;
  };
  // Each case changes fresh start values and compares the whole body, so a member's place matters
  // as much as whether it is there.
  const TCase cases[] = {
      {"no messages, no keep-alive", [](TChatParams &p) { p.KeepAlive.clear(); },
       R"({"model":"gemma3","think":false,"stream":false,)" + DefaultOptions + R"(,"messages":[]})"},
      {"stop words between seed and tfs_z",
       [](TChatParams &p) {
         // Stop words appear only when set, and then between seed and tfs_z.
         p.Options.Stop = {QStringLiteral("a"), QStringLiteral("b")};
         // 0.25 is exact in binary, so it prints as 0.25, unlike the other float start values.
         p.Options.Temperature = 0.25f;
         p.Think = true;
       },
       R"({"model":"gemma3","think":true,"stream":false,"keep_alive":"5m","options":{"mirostat":0,)"
       R"("mirostat_eta":0.100000001490116,"mirostat_tau":5,"num_ctx":2048,"repeat_last_n":64,)"
       R"("repeat_penalty":1.10000002384186,"temperature":0.25,"seed":42,"stop":["a","b"],"tfs_z":1,)"
       R"("num_predict":128,"top_k":40,"top_p":0.899999976158142,"min_p":0},"messages":[]})"},
      {"tool message and tools",
       [](TChatParams &p) {
         p.KeepAlive.clear();
         // A tool message carries its tool_name on the wire.
         p.AppendMessage({TChatMessageRole::cmrTool, QStringLiteral("22"), {}, QStringLiteral("weather")});
         // The weather tool's parameters come in two groups, which the body merges into one
         // properties object. The required list holds each parameter marked true, here city and
         // day, and an enum appears only where values are given.
         p.Tools.append(
             {QStringLiteral("weather"),
              QStringLiteral("Weather of a city"),
              {{{{QStringLiteral("city"), QStringLiteral("The city"), true, {}},
                 {QStringLiteral("unit"), QStringLiteral("Unit"), false, {QStringLiteral("C"), QStringLiteral("F")}}}},
               {{{QStringLiteral("day"), QStringLiteral("Day"), true, {}}}}}});
         // A tool with no description and no parameters still gets an empty description, empty
         // properties and an empty required list.
         p.Tools.append({QStringLiteral("none"), QString(), {}});
       },
       R"({"model":"gemma3","think":false,"stream":false,)" + DefaultOptions +
           R"(,"messages":[{"role":"tool","content":"22","tool_name":"weather"}],"tools":[)"
           R"({"type":"function","function":{"name":"weather","description":"Weather of a city","parameters":)"
           R"({"type":"object","properties":{"city":{"type":"string","description":"The city"},)"
           R"("unit":{"type":"string","description":"Unit","enum":["C","F"]},)"
           R"("day":{"type":"string","description":"Day"}},"required":["city","day"]}}},)"
           R"({"type":"function","function":{"name":"none","description":"","parameters":)"
           R"({"type":"object","properties":{},"required":[]}}}]})"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    TChatParams params;
    c.Change(params);
    EXPECT_EQ(params.ToString().value(), c.Expected);
  }
}

TEST(OllamaChatBody, ImagesAreSentAsBase64InLinesOf76) {
  QTemporaryDir dir;
  const QString small = dir.filePath(QStringLiteral("a.png"));
  const QString large = dir.filePath(QStringLiteral("b.bin"));
  // Two bytes give one padded group of four characters. 60 bytes give 80 characters, broken after
  // 76 by a CRLF, so a line of 76 followed by 4.
  vantorel::test::WriteAll(small, "ab");
  vantorel::test::WriteAll(large, QByteArray(60, '\xff'));
  TChatMessage message = UserMessage(QStringLiteral("see"));
  ASSERT_TRUE(message.AddImage(small));
  ASSERT_TRUE(message.AddImage(large));
  const QByteArray line = QByteArray(76, '/');
  EXPECT_EQ(message.ToString().value(),
            R"({"role":"user","content":"see","images":["YWI=",")" + line + R"(\r\n////"]})");
}

TEST(OllamaChatBody, MissingImageFilesAreRefused) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("gone.png"));
  TChatMessage message = UserMessage(QStringLiteral("see"));
  // A path that does not exist is refused at once and not added.
  EXPECT_EQ(message.AddImage(path).error(), QStringLiteral("Missing file name: %1").arg(path));
  EXPECT_TRUE(message.Images.isEmpty());

  // A file that disappears after it was added fails the whole body.
  vantorel::test::WriteAll(path, "x");
  ASSERT_TRUE(message.AddImage(path));
  // The path was accepted while the file existed. Its removal is found only when the body is
  // built, and then the whole body fails, not just this message.
  QFile::remove(path);
  TChatParams params;
  params.AppendMessage(message);
  EXPECT_EQ(params.ToString().error(), QStringLiteral("The chat message images is set but some file do not exist."));
}

TEST(OllamaChatRoles, WireTextsRoundTripAndOthersAreRefused) {
  // Each role's wire text maps back to the same role. Matching is case-sensitive, so "User" is
  // refused, as are the empty text and unknown words.
  for (const auto role : {TChatMessageRole::cmrSystem, TChatMessageRole::cmrUser, TChatMessageRole::cmrAssistant,
                          TChatMessageRole::cmrTool})
    EXPECT_EQ(StringToChatRole(ChatRoleToString(role)).value(), role);
  for (const QString &text : {QStringLiteral("User"), QString(), QStringLiteral("bot")})
    EXPECT_EQ(StringToChatRole(text).error(), QStringLiteral("Unknow chat message role: ") + text);
}
