#include "shared/core/JsonValue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace vantorel {

namespace {

QChar FirstVisible(const QString &json) {
  for (const QChar c : json)
    if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
      return c;
  return QChar();
}

} // namespace

std::optional<QJsonValue> TJsonValue::Parse(const QString &json) {
  QJsonParseError error{};
  // Objects and arrays are documents already; wrapping them would copy every message of the page.
  const QChar first = FirstVisible(json);
  if (first == u'{' || first == u'[') {
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
      return std::nullopt;
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
  }
  const QJsonDocument document = QJsonDocument::fromJson('[' + json.toUtf8() + ']', &error);
  if (error.error != QJsonParseError::NoError || document.array().size() != 1)
    return std::nullopt;
  return document.array().first();
}

QString TJsonValue::Spelling(const QJsonValue &value) {
  // Whole numbers (counts, sizes, ids) are most replies; they need no document.
  if (value.isDouble()) {
    const double number = value.toDouble();
    if (number == std::trunc(number) && std::fabs(number) < 1e15)
      return QString::number(static_cast<qint64>(number));
  }
  const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace vantorel
