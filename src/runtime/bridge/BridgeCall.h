#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringView>
#include <optional>

namespace vantorel {

// One call of the page object as a web message carries it: {"id": <operation>, "uuid": <correlation id>,
// "data": {...}}. The id may come as a number or as its text; the correlation id as any text, number or Boolean.
struct TBridgeCall {
  int Id = 0;
  QString Uuid;
  QJsonObject Data;

  bool operator==(const TBridgeCall &) const = default;

  // Nothing for a message that is not a call. A message in the page object's own spelling (what JSON.stringify
  // writes for it) is read without building a document of the whole message: the page makes one per call.
  static std::optional<TBridgeCall> Read(const QString &messageJson);
  // The same answer for any message, always through a parsed document.
  static std::optional<TBridgeCall> ReadParsed(const QString &messageJson);

private:
  static std::optional<TBridgeCall> ReadOwnSpelling(QStringView messageJson);
};

} // namespace vantorel
