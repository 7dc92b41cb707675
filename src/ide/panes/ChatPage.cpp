#include "ide/panes/ChatPage.h"

#include "shared/config/ProgramConfig.h"
#include "shared/core/JsonValue.h"
#include "shared/core/Product.h"
#include "shared/core/StrUtils.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

namespace vantorel::ide {

namespace {

const QString ClickMessage = QStringLiteral("vkr-webbrowser-clicked");

// A numeric id reads as its decimal digits, so that 10001 and "10001" are the same request.
QString IdText(const QJsonValue &id) {
  if (id.isString())
    return id.toString();
  if (id.isDouble())
    return TJsonValue::Spelling(id);
  return {};
}

std::optional<int> IntegerId(const QString &text) {
  bool ok = false;
  const int id = text.toInt(&ok);
  return ok ? std::optional<int>(id) : std::nullopt;
}

QString HtmlEscaped(const QString &text) {
  QString escaped;
  escaped.reserve(text.size() + text.size() / 8);
  for (const QChar ch : text) {
    switch (ch.unicode()) {
    case u'&': escaped += QLatin1String("&amp;"); break;
    case u'<': escaped += QLatin1String("&lt;"); break;
    case u'>': escaped += QLatin1String("&gt;"); break;
    case u'"': escaped += QLatin1String("&quot;"); break;
    default: escaped += ch;
    }
  }
  return escaped;
}

// The argument as a string literal; the two separators that older script engines read as line ends are escaped too.
QString Call(const char *function, const QString &argument) {
  const QString literal = TStrUtils::StringToJsonString(argument)
                              .replace(QChar(0x2028), QLatin1String("\\u2028"))
                              .replace(QChar(0x2029), QLatin1String("\\u2029"));
  return QLatin1String(function) + QLatin1Char('(') + literal + QLatin1String(");");
}

QString Member(const char *name, const QString &value) {
  return QLatin1Char('"') + QLatin1String(name) + QLatin1String("\": ") + TStrUtils::StringToJsonString(value);
}

} // namespace

std::optional<TChatPage::TMessage> TChatPage::Read(const QString &messageJson) {
  const std::optional<QJsonValue> value = TJsonValue::Parse(messageJson);
  if (!value)
    return std::nullopt;
  TMessage message;
  if (value->isString()) {
    if (value->toString() != ClickMessage)
      return std::nullopt;
    message.Click = true;
    return message;
  }
  const QJsonObject request = value->toObject();
  if (!request.contains(QLatin1String("id")) || !request.contains(QLatin1String("uuid")) ||
      !request.contains(QLatin1String("data")))
    return std::nullopt;
  message.Id = IntegerId(IdText(request.value(QLatin1String("id"))));
  message.Uuid = IdText(request.value(QLatin1String("uuid")));
  message.Data = request.value(QLatin1String("data"));
  return message;
}

QString TChatPage::DataText(const TMessage &message, const QString &name) {
  return message.Data.toObject().value(name).toString();
}

QString TChatPage::HelloResult(const TProgramConfig &config) {
  return QLatin1Char('{') + Member("version", TProduct::Version()) + QLatin1String(", ") +
         Member("dark_theme", config.GUI.DarkTheme ? QStringLiteral("1") : QStringLiteral("0")) +
         QLatin1String(", ") + Member("exec_count", QString::number(config.Behaviour.ExecCount)) + QLatin1Char('}');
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
  return HtmlEscaped(prompt).replace(lineBreak, QStringLiteral("<br>"));
}

QString TChatPage::AnswerForPage(const QString &text) { return HtmlEscaped(text); }

} // namespace vantorel::ide
