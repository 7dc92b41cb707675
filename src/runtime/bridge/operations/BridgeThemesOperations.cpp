#include "runtime/bridge/operations/BridgeThemesOperations.h"

#include "runtime/bridge/BridgeMembers.h"
#include "ui/StylesUtils.h"

#include <QJsonObject>

namespace vantorel {

TBridgeReply TBridgeThemesOperations::GetTheme(const QJsonObject &) {
  return TBridgeReply::String(TStylesUtils::GetActiveTheme());
}

TBridgeReply TBridgeThemesOperations::GetThemes(const QJsonObject &) {
  return TBridgeReply::StringArray(TStylesUtils::GetAvailables(true));
}

TBridgeReply TBridgeThemesOperations::SetTheme(const QJsonObject &data) {
  const QString name = TBridgeMembers::Read(data, "name");
  TStylesUtils::TrySetStyle(name, false);
  // Names switch without regard to case, but only the exact name counts as set.
  return TBridgeReply::Boolean(TStylesUtils::GetActiveTheme() == name);
}

} // namespace vantorel
