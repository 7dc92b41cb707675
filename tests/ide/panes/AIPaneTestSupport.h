#pragma once

// What the AI panes' tests share: reply pieces of a streamed Ollama answer and the warnings written to standard error.
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <vector>

#include "ai/clients/TestPeer.h"
#include "support/StandardErrorCapture.h"

namespace vantorel::test {

inline const QByteArray Ndjson = "application/x-ndjson";

inline QByteArray Line(const QJsonObject &object) {
  return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

inline QByteArray Piece(const QString &content) {
  return Line({{"model", "m"},
               {"created_at", "2025-01-01T00:00:00Z"},
               {"message", QJsonObject{{"role", "assistant"}, {"content", content}}},
               {"done", false}});
}

inline QByteArray Final() {
  return Line({{"model", "m"},
               {"created_at", "2025-01-01T00:00:00Z"},
               {"message", QJsonObject{{"role", "assistant"}, {"content", ""}}},
               {"done", true}});
}

inline TPeerScenario Answer(const QStringList &pieces) {
  QByteArray body = HttpHead(200, "OK", Ndjson);
  for (const QString &piece : pieces)
    body += Piece(piece);
  return {TPeerStep::Write(body + Final()), TPeerStep::Close()};
}

// The ways an answer ends that the panes treat alike: it completes, the server drops it, or the user stops it.
struct TAnswerEnd {
  const char *Name;
  TPeerScenario Scenario;
  bool Press; // the user stops it
};
inline std::vector<TAnswerEnd> AnswerEnds() {
  const QByteArray firstPiece = HttpHead(200, "OK", Ndjson) + Piece("a");
  return {
      {"completes",
       {TPeerStep::Write(firstPiece), TPeerStep::Delay(1000), TPeerStep::Write(Final()), TPeerStep::Close()},
       false},
      {"fails", {TPeerStep::Write(firstPiece), TPeerStep::Delay(1000), TPeerStep::Close()}, false},
      {"is stopped", {TPeerStep::Write(firstPiece), TPeerStep::Delay(60000)}, true},
  };
}

} // namespace vantorel::test
