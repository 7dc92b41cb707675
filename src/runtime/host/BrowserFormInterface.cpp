#include "runtime/host/BrowserFormInterface.h"

#include "shared/core/JsonValue.h"

namespace vantorel {

void IBrowserForm::PostWebMessageAsJson(const QString &json) {
  if (TJsonValue::Parse(json))
    PostWebMessageAsJsonImpl(json);
}

} // namespace vantorel
