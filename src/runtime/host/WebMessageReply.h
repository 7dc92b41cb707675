#pragma once

#include <QString>

namespace vantorel {

// The reply that settles one call of a page object: {"uuid": id, "success": true|false, "result": value}.
class TWebMessageReply {
public:
  TWebMessageReply() = delete;

  // The correlation id comes from the page: quoted, so it can neither break nor forge the reply. The result is
  // inserted as it stands and must be one JSON value.
  static QString Json(const QString &uuid, bool success, const QString &resultJson);
};

} // namespace vantorel
