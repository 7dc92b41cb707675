/*
 * Reads the named members of a call's JSON data object. Text turns strings, numbers and Booleans
 * into text. Read falls back to a default where Text gives nothing. ReadBoolean accepts only a
 * real JSON Boolean.
 */
#include "runtime/bridge/BridgeMembers.h"

#include "shared/core/JsonValue.h"

#include <QJsonObject>
#include <QJsonValue>

namespace vantorel {

std::optional<QString> TBridgeMembers::Text(const QJsonObject &data, QAnyStringView name) {
  // An absent member reads as an undefined value, which falls to the default branch and gives
  // nothing.
  const QJsonValue value = data.value(name.toString());
  switch (value.type()) {
  case QJsonValue::String: return value.toString();
  // A number is returned in its JSON spelling, not as a localized text.
  case QJsonValue::Double: return TJsonValue::Spelling(value);
  case QJsonValue::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  default: return std::nullopt;
  }
}

QString TBridgeMembers::Read(const QJsonObject &data, QAnyStringView name, const QString &defaultValue) {
  return Text(data, name).value_or(defaultValue);
}

bool TBridgeMembers::ReadBoolean(const QJsonObject &data, QAnyStringView name, bool defaultValue) {
  const QJsonValue value = data.value(name.toString());
  // The string "true" or the number 1 is not a Boolean here and gives the default.
  return value.isBool() ? value.toBool() : defaultValue;
}

} // namespace vantorel
