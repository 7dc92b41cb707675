#include "runtime/bridge/BridgeCall.h"

#include "runtime/bridge/BridgeMembers.h"
#include "shared/core/JsonValue.h"

namespace vantorel {

namespace {

// Where a run of the ASCII digits starting at `at` ends.
qsizetype DigitsEnd(QStringView text, qsizetype at) {
  while (at < text.size() && text[at] >= u'0' && text[at] <= u'9')
    ++at;
  return at;
}

// Where a string's text starting at `at` ends (at its closing quote), or -1 where it holds an escape, a control
// character or a surrogate (which the parser reads through UTF-8, a lone one changed): those are left to it.
qsizetype PlainStringEnd(QStringView text, qsizetype at) {
  for (; at < text.size(); ++at) {
    const char16_t unit = text[at].unicode();
    if (unit == u'"')
      return at;
    if (unit == u'\\' || unit < 0x20 || QChar::isSurrogate(unit))
      return -1;
  }
  return -1;
}

std::optional<QJsonObject> ParseObject(QStringView json) {
  if (json == u"{}")
    return QJsonObject();
  const std::optional<QJsonValue> value = TJsonValue::Parse(json);
  if (!value || !value->isObject())
    return std::nullopt;
  return value->toObject();
}

} // namespace

std::optional<TBridgeCall> TBridgeCall::Read(const QString &messageJson) {
  if (std::optional<TBridgeCall> call = ReadOwnSpelling(messageJson))
    return call;
  return ReadParsed(messageJson);
}

std::optional<TBridgeCall> TBridgeCall::ReadOwnSpelling(QStringView text) {
  // {"id":<digits>,"uuid":"<plain text>","data":<object>}; anything else (white space, escapes, other members,
  // another order) goes to the parser, which gives the same answer more slowly.
  static constexpr QStringView IdStart = u"{\"id\":";
  static constexpr QStringView UuidStart = u",\"uuid\":\"";
  static constexpr QStringView DataStart = u"\",\"data\":";
  if (!text.startsWith(IdStart) || !text.endsWith(u'}'))
    return std::nullopt;
  const qsizetype idAt = IdStart.size();
  const qsizetype idEnd = DigitsEnd(text, idAt);
  // A leading zero is no JSON number; more than nine digits may not fit an int.
  if (idEnd == idAt || idEnd - idAt > 9 || (text[idAt] == u'0' && idEnd - idAt > 1))
    return std::nullopt;
  if (!text.sliced(idEnd).startsWith(UuidStart))
    return std::nullopt;
  const qsizetype uuidAt = idEnd + UuidStart.size();
  const qsizetype uuidEnd = PlainStringEnd(text, uuidAt);
  if (uuidEnd < 0 || !text.sliced(uuidEnd).startsWith(DataStart))
    return std::nullopt;
  const qsizetype dataAt = uuidEnd + DataStart.size();
  // The data must be the whole rest but the closing brace: one object, no member after it.
  std::optional<QJsonObject> data = ParseObject(text.sliced(dataAt, text.size() - 1 - dataAt));
  if (!data)
    return std::nullopt;
  return TBridgeCall{text.sliced(idAt, idEnd - idAt).toInt(), text.sliced(uuidAt, uuidEnd - uuidAt).toString(),
                     std::move(*data)};
}

std::optional<TBridgeCall> TBridgeCall::ReadParsed(const QString &messageJson) {
  const std::optional<QJsonValue> message = TJsonValue::Parse(messageJson);
  if (!message || !message->isObject())
    return std::nullopt;
  const QJsonObject object = message->toObject();
  const std::optional<QString> idText = TBridgeMembers::Text(object, "id");
  std::optional<QString> uuid = TBridgeMembers::Text(object, "uuid");
  const QJsonValue data = object.value(QLatin1String("data"));
  if (!idText || !uuid || !data.isObject())
    return std::nullopt;
  bool isNumber = false;
  const int id = idText->toInt(&isNumber);
  if (!isNumber)
    return std::nullopt;
  return TBridgeCall{id, std::move(*uuid), data.toObject()};
}

} // namespace vantorel
