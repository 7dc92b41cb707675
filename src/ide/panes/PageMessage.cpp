/*
 * Turns a page's raw message into a TPageMessage. A JSON string equal to the click message becomes
 * Click, and an object with a usable id and uuid becomes Request. Anything else, unparsable input
 * included, stays Other with its default fields.
 */
#include "ide/panes/PageMessage.h"

#include "runtime/host/BrowserFormInterface.h"
#include "shared/core/JsonValue.h"

#include <QJsonObject>
#include <optional>

namespace vantorel::ide {

namespace {

// A number reads as its decimal digits, as a string reads as itself; other values read as nothing.
std::optional<QString> AsText(const QJsonValue &value) {
  if (value.isString())
    return value.toString();
  // Spelling gives the number's text, so 10001 and "10001" lead to the same id.
  if (value.isDouble())
    return TJsonValue::Spelling(value);
  return std::nullopt;
}

} // namespace

TPageMessage TPageMessage::Parse(const QString &messageJson) {
  TPageMessage message;
  const std::optional<QJsonValue> value = TJsonValue::Parse(messageJson);
  if (!value)
    return message;
  if (value->isString()) {
    if (value->toString() == QLatin1String(IBrowserForm::ClickMessage))
      message.Kind = TKind::Click;
    return message;
  }
  const QJsonObject request = value->toObject();
  const std::optional<QString> id = AsText(request.value(QLatin1String("id")));
  const std::optional<QString> uuid = AsText(request.value(QLatin1String("uuid")));
  if (!id || !uuid)
    return message;
  bool integer = false;
  // toInt fails on texts such as "10.5" or "abc", which leaves Id at 0 and the message Other.
  message.Id = id->toInt(&integer);
  if (!integer)
    return message;
  message.Kind = TKind::Request;
  message.Uuid = *uuid;
  message.Data = request.value(QLatin1String("data"));
  return message;
}

} // namespace vantorel::ide
