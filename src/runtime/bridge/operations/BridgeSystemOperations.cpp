#include "runtime/bridge/operations/BridgeSystemOperations.h"

#include "shared/core/SysUtils.h"

#include <QJsonObject>

namespace vantorel {

// Running programs are closed without asking.
TBridgeReply TBridgeSystemOperations::Logoff(const QJsonObject &) {
  return ExitWindows(TSysUtils::ExitLogOff | TSysUtils::ExitForce);
}

TBridgeReply TBridgeSystemOperations::Reboot(const QJsonObject &) {
  return ExitWindows(TSysUtils::ExitReboot | TSysUtils::ExitForce);
}

TBridgeReply TBridgeSystemOperations::Shutdown(const QJsonObject &) {
  return ExitWindows(TSysUtils::ExitShutDown | TSysUtils::ExitForce);
}

TBridgeReply TBridgeSystemOperations::MacAddresses(const QJsonObject &) {
  return TBridgeReply::StringArray(TSysUtils::GetMacAddresses());
}

TBridgeReply TBridgeSystemOperations::ExitWindows(int flags) {
  QString error;
  if (TSysUtils::ExitWindows(flags, &error))
    return TBridgeReply::Boolean(true);
  return TBridgeReply::Failure(error);
}

} // namespace vantorel
