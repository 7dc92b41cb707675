#include "runtime/host/WebMessageReply.h"
#include "shared/core/StrUtils.h"

namespace vantorel {

QString TWebMessageReply::Json(const QString &uuid, bool success, const QString &resultJson) {
  return QStringLiteral("{\"uuid\": ") + TStrUtils::StringToJsonString(uuid) + QStringLiteral(", \"success\": ") +
         (success ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(", \"result\": ") + resultJson +
         QLatin1Char('}');
}

} // namespace vantorel
