// What the chat pane says to its page, without a browser: the texts made safe for the page, and the links the page
// may open.
#include <QJsonObject>
#include <gtest/gtest.h>

#include <ostream>

#include "ide/panes/ChatPage.h"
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
      {"quotes and a Windows line break", "say \"hi\"\r\nbye", "say &quot;hi&quot;<br>bye",
       "say &quot;hi&quot;\r\nbye"},
      {"line feeds and a lone carriage return", "a\nb\rc\n\n", "a<br>b<br>c<br><br>", "a\nb\rc\n\n"},
      {"markup from the model", "<img src=x onerror=alert(1)>&amp;", "&lt;img src=x onerror=alert(1)&gt;&amp;amp;",
       "&lt;img src=x onerror=alert(1)&gt;&amp;amp;"},
      {"a script that tries to end the call", "\"); alert(1); (\"\\", "&quot;); alert(1); (&quot;\\",
       "&quot;); alert(1); (&quot;\\"},
      {"a trailing backslash", "C:\\", "C:\\", "C:\\"},
      {"separators a script reads as line ends", QString::fromUtf8("x\u2028y\u2029z"),
       QString::fromUtf8("x\u2028y\u2029z"), QString::fromUtf8("x\u2028y\u2029z")},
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

// A mail program may honour every field of a mail address; the model writes the address.
TEST(ChatPage, MailAddressesKeepOnlyTheirAddressesSubjectAndBody) {
  const struct {
    const char *Url;
    const char *Opened;
  } cases[] = {
      {"mailto:a@example.org", "mailto:a@example.org"},
      {"mailto:a@example.org?subject=Hi&body=Two%20words", "mailto:a@example.org?subject=Hi&body=Two%20words"},
      {"mailto:a@example.org?subject=Hi&attach=/home/user/.ssh/id_rsa", "mailto:a@example.org?subject=Hi"},
      {"mailto:a@example.org?attachment=%2Fetc%2Fshadow", "mailto:a@example.org"},
      {"mailto:a@example.org?ATTACH=x&Subject=S&BODY=B", "mailto:a@example.org?Subject=S&BODY=B"},
      {"mailto:a@example.org?%61ttach=/etc/passwd&%73ubject=S", "mailto:a@example.org?subject=S"},
      {"mailto:a@example.org?cc=b@example.org&bcc=c@example.org&to=d@example.org&body=B",
       "mailto:a@example.org?body=B"},
      {"mailto:a@example.org?body=x%26attach%3D%2Fetc%2Fpasswd",
       "mailto:a@example.org?body=x%26attach%3D%2Fetc%2Fpasswd"},
      {"mailto:a@example.org,b@example.org?subject=S&&body=B#attach=x",
       "mailto:a@example.org,b@example.org?subject=S&body=B"},
      {"MAILTO:a@example.org?in-reply-to=x", "mailto:a@example.org"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Url);
    EXPECT_EQ(TChatPage::OpenableLink(QString::fromUtf8(c.Url)), QString::fromUtf8(c.Opened));
  }
}

} // namespace
