/*
 * Checks JSON before the engine delivers it, and wraps call replies, keyed by the page's
 * correlation id, into web messages.
 */
#include "runtime/host/DesignBrowserFormInterface.h"
#include "runtime/host/WebMessageReply.h"

#include "shared/core/JsonValue.h"

namespace vantorel {

void IDesignBrowserForm::PostWebMessageAsJson(const QString &json) {
  if (TJsonValue::IsValid(json))
    PostWebMessageAsJsonImpl(json);
}

void IDesignBrowserForm::PostReply(const QString &uuid, bool success, const QString &resultJson) {
  PostWebMessageAsJson(TWebMessageReply::Json(uuid, success, resultJson));
}

} // namespace vantorel
