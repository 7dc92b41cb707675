// What the chat pane says to its page and reads from it, without a browser: the texts made safe for the page, the
// page's messages, the hello reply and the links the page may open.
#include <QJsonObject>
#include <gtest/gtest.h>

#include <ostream>

#include "ide/panes/ChatPage.h"
#include "shared/config/ProgramConfig.h"
#include "shared/core/JsonValue.h"

// Failure messages show texts as text.
inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }

using namespace vantorel;
using namespace vantorel::ide;

namespace {

// The one argument of a call such as addAIContent("..."); as the page's script engine reads it: a JSON string
// literal is read the same way by both.
std::optional<QString> ArgumentOf(const QString &script, const QString &function) {
  const QString head = function + QLatin1Char('(');
  if (!script.startsWith(head) || !script.endsWith(QLatin1String(");")))
    return std::nullopt;
  const std::optional<QJsonValue> value = TJsonValue::Parse(script.mid(head.size(), script.size() - head.size() - 2));
  if (!value || !value->isString())
    return std::nullopt;
  return value->toString();
}

TEST(ChatPage, TextsReachThePageEscapedAndAsOneStringLiteral) {
  const struct {
    const char *Name;
    QString Text;
    QString Prompt; // what addUserContent hands the page
    QString Answer; // what addAIContent hands the page
  } cases[] = {
      {"quotes and a Windows line break", "say \"hi\"\r\nbye", "say &quot;hi&quot;<br>bye", "say &quot;hi&quot;\r\nbye"},
      {"line feeds and a lone carriage return", "a\nb\rc\n\n", "a<br>b<br>c<br><br>", "a\nb\rc\n\n"},
      {"markup from the model", "<img src=x onerror=alert(1)>&amp;", "&lt;img src=x onerror=alert(1)&gt;&amp;amp;",
       "&lt;img src=x onerror=alert(1)&gt;&amp;amp;"},
      {"a script that tries to end the call", "\"); alert(1); (\"\\", "&quot;); alert(1); (&quot;\\",
       "&quot;); alert(1); (&quot;\\"},
      {"a trailing backslash", "C:\\", "C:\\", "C:\\"},
      {"separators a script reads as line ends", QString::fromUtf8("x\u2028y\u2029z"), QString::fromUtf8("x\u2028y\u2029z"),
       QString::fromUtf8("x\u2028y\u2029z")},
      {"text beyond ASCII", QString::fromUtf8("é€😀"), QString::fromUtf8("é€😀"), QString::fromUtf8("é€😀")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString userCall = TChatPage::AddUserContent(c.Text);
    const QString answerCall = TChatPage::AddAIContent(c.Text);
    EXPECT_EQ(ArgumentOf(userCall, QStringLiteral("addUserContent")), c.Prompt) << userCall.toStdString();
    EXPECT_EQ(ArgumentOf(answerCall, QStringLiteral("addAIContent")), c.Answer) << answerCall.toStdString();
    // A script engine ends a line at these too: inside a literal they must be escapes.
    for (const QString &call : {userCall, answerCall})
      for (const QChar end : {QChar(u'\n'), QChar(u'\r'), QChar(0x2028), QChar(0x2029)})
        EXPECT_FALSE(call.contains(end)) << call.toStdString();
  }
  EXPECT_EQ(TChatPage::StartAIContent(), QStringLiteral("startAIContent();"));
  EXPECT_EQ(TChatPage::EndAIContent(), QStringLiteral("endAIContent();"));
}

TEST(ChatPage, OnlyWebAndMailAddressesMayBeOpened) {
  const struct {
    const char *Url;
    const char *Opened; // empty: refused
  } cases[] = {
      {"https://example.org/a?b=1#c", "https://example.org/a?b=1#c"},
      {"HTTP://Example.org", "http://example.org"},
      {"mailto:someone@example.org?subject=Hi", "mailto:someone@example.org?subject=Hi"},
      {"file:///etc/passwd", ""},
      {"javascript:alert(1)", ""},
      {"data:text/html,<b>x</b>", ""},
      {"/usr/bin/xterm", ""},
      {"app.vkr", ""},
      {"ftp://example.org/file", ""},
      {"vantorel://run", ""},
      {"http:///no-host", ""},
      {"https:", ""},
      {"mailto:", ""},
      {" https://example.org", ""},
      {"https://example.org\nfile:///etc/passwd", ""},
      {"https://exa mple.org", ""},
      {"", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Url);
    EXPECT_EQ(TChatPage::OpenableLink(QString::fromUtf8(c.Url)), QString::fromUtf8(c.Opened));
  }
}

TEST(ChatPage, MessagesAreReadAsTheIdePagesFrameReadsThem) {
  const struct {
    const char *Name;
    const char *Json;
    bool Read;
    bool Click;
    std::optional<int> Id;
    const char *Uuid;
  } cases[] = {
      {"the click string", R"("vkr-webbrowser-clicked")", true, true, std::nullopt, ""},
      {"another string", R"("hello")", false, false, std::nullopt, ""},
      {"a numeric id", R"({"id": 10001, "uuid": "u-1", "data": {}})", true, false, 10001, "u-1"},
      {"an id of digits", R"({"id": "10004", "uuid": "u-2", "data": null})", true, false, 10004, "u-2"},
      {"an id that is no integer", R"({"id": "ten", "uuid": "u-3", "data": {}})", true, false, std::nullopt, "u-3"},
      {"a fractional id", R"({"id": 10001.5, "uuid": "u-4", "data": {}})", true, false, std::nullopt, "u-4"},
      {"no uuid", R"({"id": 10001, "data": {}})", false, false, std::nullopt, ""},
      {"no data", R"({"id": 10001, "uuid": "u-5"})", false, false, std::nullopt, ""},
      {"no id", R"({"uuid": "u-6", "data": {}})", false, false, std::nullopt, ""},
      {"not JSON", R"({"id": 10001,)", false, false, std::nullopt, ""},
      {"an array", R"([10001, "u", {}])", false, false, std::nullopt, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const auto message = TChatPage::Read(QString::fromUtf8(c.Json));
    ASSERT_EQ(message.has_value(), c.Read);
    if (!message)
      continue;
    EXPECT_EQ(message->Click, c.Click);
    EXPECT_EQ(message->Id, c.Id);
    EXPECT_EQ(message->Uuid, QString::fromUtf8(c.Uuid));
  }
  const auto prompt = TChatPage::Read(R"({"id": 10002, "uuid": "u", "data": {"prompt": "hi", "url": 5}})");
  ASSERT_TRUE(prompt);
  EXPECT_EQ(TChatPage::DataText(*prompt, QStringLiteral("prompt")), QStringLiteral("hi"));
  EXPECT_EQ(TChatPage::DataText(*prompt, QStringLiteral("url")), QString()) << "not a string";
  EXPECT_EQ(TChatPage::DataText(*prompt, QStringLiteral("missing")), QString());
}

TEST(ChatPage, TheHelloReplyCarriesVersionThemeAndRunsInOrder) {
  TProgramConfig config;
  config.Behaviour.ExecCount = 1;
  EXPECT_EQ(TChatPage::HelloResult(config), R"({"version": "2026.8", "dark_theme": "0", "exec_count": "1"})");
  config.GUI.DarkTheme = true;
  config.Behaviour.ExecCount = 12345;
  EXPECT_EQ(TChatPage::HelloResult(config), R"({"version": "2026.8", "dark_theme": "1", "exec_count": "12345"})");
}

} // namespace
