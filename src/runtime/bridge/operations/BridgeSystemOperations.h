#pragma once

#include "runtime/bridge/BridgeReply.h"

class QJsonObject;

namespace vantorel {

// The operations that end the user's session or the machine, and the network adapters' addresses.
class TBridgeSystemOperations {
public:
  TBridgeReply Logoff(const QJsonObject &data);
  TBridgeReply Reboot(const QJsonObject &data);
  TBridgeReply Shutdown(const QJsonObject &data);
  TBridgeReply MacAddresses(const QJsonObject &data);

private:
  static TBridgeReply ExitWindows(int flags);
};

} // namespace vantorel
