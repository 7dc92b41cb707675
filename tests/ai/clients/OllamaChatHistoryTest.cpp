/*
 * Checks the chat history's trimming and the copies it hands out. Once the history holds more
 * messages than its limit, half the limit, rounded down, is removed from the oldest end.
 * AddMessage returns the size after any trimming. GetMessages returns copies that keep images only
 * on the newest message and drop every tool name.
 */
#include <gtest/gtest.h>

#include "ai/clients/OllamaChatHistory.h"

using namespace vantorel::ai;

namespace {

TChatMessage Numbered(int number) { return {TChatMessageRole::cmrUser, QString::number(number), {}, {}}; }

// Adds messages 1..count and returns what the last addition returned.
int AddNumbered(TChatHistory &history, int count) {
  int size = 0;
  for (int number = 1; number <= count; ++number)
    size = history.AddMessage(Numbered(number));
  return size;
}

} // namespace

TEST(OllamaChatHistory, TrimsHalfTheLimitWhenItGrowsPastIt) {
  struct TCase {
    const char *Name;
    bool AutoTrim;
    int Limit;
    int Added;
    int ExpectedSize;
    QString ExpectedOldest;
  };
  // Limit 50 with 51 added removes 25, leaving 26 messages with message 26 oldest. Limit 5 with 6
  // added removes 2, leaving 4 messages from message 3. Limits 1 and 0 halve to 0, so nothing is
  // removed.
  const TCase cases[] = {
      {"one past the limit", true, 50, 51, 26, QStringLiteral("26")},
      {"at the limit", true, 50, 50, 50, QStringLiteral("1")},
      {"trimming off", false, 50, 120, 120, QStringLiteral("1")},
      {"limit 1 deletes nothing", true, 1, 5, 5, QStringLiteral("1")},
      {"limit 0 deletes nothing", true, 0, 5, 5, QStringLiteral("1")},
      {"an odd limit", true, 5, 6, 4, QStringLiteral("3")},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    TChatHistory history(c.AutoTrim, c.Limit);
    EXPECT_EQ(AddNumbered(history, c.Added), c.ExpectedSize);
    const QList<TChatMessage> messages = history.GetMessages();
    ASSERT_EQ(messages.size(), c.ExpectedSize);
    EXPECT_EQ(messages.first().Content, c.ExpectedOldest);
    EXPECT_EQ(messages.last().Content, QString::number(c.Added));
  }
}

TEST(OllamaChatHistory, CopiesCarryImagesOnlyForTheNewestMessageAndNoToolName) {
  TChatHistory history(true, 50);
  history.AddMessage({TChatMessageRole::cmrUser, QStringLiteral("a"), {QStringLiteral("first.png")}, {}});
  history.AddMessage({TChatMessageRole::cmrTool, QStringLiteral("b"), {}, QStringLiteral("weather")});
  history.AddMessage({TChatMessageRole::cmrAssistant, QStringLiteral("c"), {QStringLiteral("last.png")}, {}});
  const QList<TChatMessage> messages = history.GetMessages();
  ASSERT_EQ(messages.size(), 3);
  // The first message's image is left out of the copy because that message is not the newest.
  EXPECT_TRUE(messages[0].Images.isEmpty());
  EXPECT_EQ(messages[1].Role, TChatMessageRole::cmrTool);
  EXPECT_TRUE(messages[1].ToolName.isEmpty());
  EXPECT_EQ(messages[2].Images, QStringList{QStringLiteral("last.png")});

  // ClearMessages leaves an empty list for later reads.
  history.ClearMessages();
  EXPECT_TRUE(history.GetMessages().isEmpty());
}
