/*
 * Builds the script calls and checked texts that the chat pane sends to the chat page, and reads
 * the page's messages. Each call is a function name with one argument quoted as a JSON string.
 * Prompts are HTML-escaped with their line breaks turned into <br>, while answers are only
 * escaped. Links from the page pass a strict check that lets through only web addresses with a
 * host, and mailto addresses cut down to their recipients, subject and body.
 */
#include "ide/panes/ChatPage.h"

#include "shared/core/StrUtils.h"
#include "shared/i18n/I18nModule.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

namespace vantorel::ide {

namespace {

// The argument goes in as a JSON string, so the result reads like addAIContent("...");.
QString Call(const char *function, const QString &argument) {
  return QLatin1String(function) + QLatin1Char('(') + TStrUtils::StringToJsonString(argument) + QLatin1String(");");
}

// A mail program takes more from an address than a message to write: attach= would attach a local file that the model
// named, cc= and bcc= copy the mail elsewhere. Only the addresses, the subject and the body go on.
QString MailLink(const QUrl &address) {
  QStringList kept;
  // Fields are compared by their decoded, lowered name, so SUBJECT= or %73ubject= still counts,
  // and a kept field stays percent-encoded as it came.
  for (const QString &field : address.query(QUrl::FullyEncoded).split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
    const QString name = QUrl::fromPercentEncoding(field.section(QLatin1Char('='), 0, 0).toUtf8()).toLower();
    if (name == QLatin1String("subject") || name == QLatin1String("body"))
      kept << field;
  }
  // Only the path (the recipients) and the kept fields survive: mailto:a@b?cc=c&subject=Hi becomes
  // mailto:a@b?subject=Hi, and with no kept field no ? is added.
  const QString link = QStringLiteral("mailto:") + address.path(QUrl::FullyEncoded);
  return kept.isEmpty() ? link : link + QLatin1Char('?') + kept.join(QLatin1Char('&'));
}

} // namespace

std::vector<std::pair<QString, QString>> TChatPage::Texts() {
  return {{QStringLiteral("text_title"), Tr("Chat conversation")},
          {QStringLiteral("text_empty"), Tr("Ask anything you want: the conversation shows here.")},
          {QStringLiteral("text_prompt"), Tr("Your prompt (Enter sends, Shift+Enter starts a new line)")},
          {QStringLiteral("text_prompt_label"), Tr("Prompt")},
          {QStringLiteral("text_send"), Tr("Send")},
          {QStringLiteral("text_stop"), Tr("Stop")},
          {QStringLiteral("text_clear"), Tr("Clear")}};
}

QString TChatPage::DataText(const QJsonValue &data, const QString &name) {
  return data.toObject().value(name).toString();
}

QString TChatPage::OpenableLink(const QString &url) {
  const QUrl address(url, QUrl::StrictMode);
  // StrictMode refuses malformed addresses, and an address with leading or trailing whitespace is
  // refused outright rather than trimmed.
  if (!address.isValid() || url != url.trimmed())
    return {};
  const QString scheme = address.scheme(); // the toolkit lowers it
  // http and https also need a host, so http:foo, which parses, names no server and is refused.
  const bool web = (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !address.host().isEmpty();
  if (scheme == QLatin1String("mailto") && !address.path().isEmpty())
    return MailLink(address);
  // Any other scheme, file included, gives an empty text, which the caller treats as nothing to
  // open.
  return web ? address.toString(QUrl::FullyEncoded) : QString();
}

QString TChatPage::AddUserContent(const QString &prompt) { return Call("addUserContent", PromptForPage(prompt)); }

QString TChatPage::StartAIContent() { return QStringLiteral("startAIContent();"); }

QString TChatPage::AddAIContent(const QString &text) { return Call("addAIContent", AnswerForPage(text)); }

QString TChatPage::EndAIContent() { return QStringLiteral("endAIContent();"); }

QString TChatPage::PromptForPage(const QString &prompt) {
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
  return prompt.toHtmlEscaped().replace(lineBreak, QStringLiteral("<br>"));
}

QString TChatPage::AnswerForPage(const QString &text) { return text.toHtmlEscaped(); }

} // namespace vantorel::ide
