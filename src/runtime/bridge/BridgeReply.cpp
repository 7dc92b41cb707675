/*
 * Builds the reply of an operation. String, StringArray and Failure encode their text as JSON
 * strings, so Result is a complete JSON value. Boolean writes a JSON literal.
 */
#include "runtime/bridge/BridgeReply.h"

#include "shared/core/StrUtils.h"

namespace vantorel {

TBridgeReply TBridgeReply::Boolean(bool value) {
  return {true, value ? QStringLiteral("true") : QStringLiteral("false")};
}

TBridgeReply TBridgeReply::String(const QString &text) { return {true, TStrUtils::StringToJsonString(text)}; }

TBridgeReply TBridgeReply::StringArray(const QStringList &texts, const QString &separator) {
  QStringList elements;
  elements.reserve(texts.size());
  for (const QString &text : texts)
    elements << TStrUtils::StringToJsonString(text);
  // An empty list gives "[]". Two texts a and b with the default separator give ["a","b"].
  return {true, QLatin1Char('[') + elements.join(separator) + QLatin1Char(']')};
}

TBridgeReply TBridgeReply::Failure(const QString &text) { return {false, TStrUtils::StringToJsonString(text)}; }

} // namespace vantorel
