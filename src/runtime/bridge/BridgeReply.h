#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace vantorel {

// One answer of an operation: the success flag and the result, a complete JSON value.
struct TBridgeReply {
  bool Success = true;
  QString Result;

  static TBridgeReply Boolean(bool value);
  // A text of any content, as a JSON string.
  static TBridgeReply String(const QString &text);
  // A JSON array of strings, the elements joined by separator.
  static TBridgeReply StringArray(const QStringList &texts, const QString &separator = QStringLiteral(","));
  static TBridgeReply Json(const QString &json) { return {true, json}; }
  // A failure whose result is the text as a JSON string.
  static TBridgeReply Failure(const QString &text);

  bool operator==(const TBridgeReply &) const = default;
};

// Where an operation that answers later hands its one reply.
using TBridgeResponder = std::function<void(const TBridgeReply &reply)>;

} // namespace vantorel
