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
  const auto accepted = TSysUtils::ExitWindows(flags);
  if (accepted)
    return TBridgeReply::Boolean(true);
  // The system's text as a phrase the page can build on: without the blanks, line breaks and stops that end it.
  QString reason = accepted.error();
  while (!reason.isEmpty() && (reason.back().isSpace() || reason.back() == u'.'))
    reason.chop(1);
  return TBridgeReply::Failure(reason);
}

} // namespace vantorel
