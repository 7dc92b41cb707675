/*
 * Keeps the engine-free message rules every browser form shares: recognising a click and checking
 * JSON before delivery.
 */
#include "runtime/host/BrowserFormInterface.h"

#include "shared/core/JsonValue.h"

namespace vantorel {

bool IBrowserForm::IsClickMessage(const QString &messageJson) {
  const std::optional<QJsonValue> message = TJsonValue::Parse(messageJson);
  // Only a JSON string equal to ClickMessage counts.
  return message && message->toString() == QLatin1String(ClickMessage);
}

void IBrowserForm::PostWebMessageAsJson(const QString &json) {
  if (TJsonValue::IsValid(json))
    PostWebMessageAsJsonImpl(json);
}

} // namespace vantorel
