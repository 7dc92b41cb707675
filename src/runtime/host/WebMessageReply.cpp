#include "runtime/host/WebMessageReply.h"
#include "shared/core/StrUtils.h"

#include <QStringBuilder>

namespace vantorel {

QString TWebMessageReply::Json(const QString &uuid, bool success, const QString &resultJson) {
  // Built in one allocation: a reply is made for every call of the page.
  return QLatin1String("{\"uuid\": ") % TStrUtils::StringToJsonString(uuid) % QLatin1String(", \"success\": ") %
         (success ? QLatin1String("true") : QLatin1String("false")) % QLatin1String(", \"result\": ") % resultJson %
         QLatin1Char('}');
}

} // namespace vantorel
