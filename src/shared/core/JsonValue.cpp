#include "shared/core/JsonValue.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace vantorel {

std::optional<QJsonValue> TJsonValue::Parse(const QString &json) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson('[' + json.toUtf8() + ']', &error);
  if (error.error != QJsonParseError::NoError || document.array().size() != 1)
    return std::nullopt;
  return document.array().first();
}

QString TJsonValue::Spelling(const QJsonValue &value) {
  const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace vantorel
