#pragma once

#include <QJsonValue>
#include <QString>

namespace vantorel::ide {

// What one of the IDE's own pages says to its pane: the click string, or a call of its page object
// {"id": funcID, "uuid": correlation id, "data": args}. Anything else is nothing to act on.
struct TPageMessage {
  enum class TKind { Other, Click, Request };

  // The page object's hello: the pages ask their pane for its facts with it.
  static constexpr int HelloId = 10001;

  TKind Kind = TKind::Other;
  int Id = 0;      // a request's id, given as a number or as a string of digits
  QString Uuid;    // a request's correlation id, as text
  QJsonValue Data; // a request's arguments; undefined when it sent none

  // A request needs an integer id and a correlation id; one without either is Other.
  static TPageMessage Parse(const QString &messageJson);
};

} // namespace vantorel::ide
