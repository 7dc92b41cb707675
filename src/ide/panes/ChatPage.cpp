#include "ide/panes/ChatPage.h"

#include "shared/core/StrUtils.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

namespace vantorel::ide {

namespace {

QString Call(const char *function, const QString &argument) {
  return QLatin1String(function) + QLatin1Char('(') + TStrUtils::StringToJsonString(argument) + QLatin1String(");");
}

} // namespace

QString TChatPage::DataText(const QJsonValue &data, const QString &name) {
  return data.toObject().value(name).toString();
}

QString TChatPage::OpenableLink(const QString &url) {
  const QUrl address(url, QUrl::StrictMode);
  if (!address.isValid() || url != url.trimmed())
    return {};
  const QString scheme = address.scheme(); // the toolkit lowers it
  const bool web = (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !address.host().isEmpty();
  const bool mail = scheme == QLatin1String("mailto") && !address.path().isEmpty();
  return web || mail ? address.toString(QUrl::FullyEncoded) : QString();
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
