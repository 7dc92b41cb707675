#include "runtime/host/BrowserFormInterface.h"

#include "shared/core/JsonValue.h"

namespace vantorel {

void IBrowserForm::PostWebMessageAsJson(const QString &json) {
  if (TJsonValue::IsValid(json))
    PostWebMessageAsJsonImpl(json);
}

} // namespace vantorel
