#pragma once

#include <QJsonValue>
#include <QString>
#include <optional>

namespace vantorel {

// JSON texts of any kind of value, a bare string or number included (documents take only objects and arrays).
class TJsonValue {
public:
  TJsonValue() = delete;

  // Nothing when the text is not exactly one valid JSON value.
  static std::optional<QJsonValue> Parse(QStringView json);
  // Whether the text is exactly one JSON value as a page's JSON.parse reads it (the grammar alone: numbers of
  // any size, any depth), checked without building the value.
  static bool IsValid(QStringView json);
  // The value as JSON text: "12", "1.5", "true", "\"text\"".
  static QString Spelling(const QJsonValue &value);
};

} // namespace vantorel
