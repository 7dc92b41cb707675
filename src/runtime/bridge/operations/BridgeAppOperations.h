#pragma once

#include "runtime/bridge/BridgeHost.h"
#include "runtime/bridge/BridgeReply.h"
#include "runtime/bridge/BridgeWindow.h"

class QJsonObject;

namespace vantorel {

// The operations on the running app: full screen, its command line and where its page goes.
// (Closing is the bridge's own: it raises the host's event.)
class TBridgeAppOperations {
public:
  TBridgeAppOperations(IBridgeWindow &window, IBridgeHost &host, bool &inFullscreen)
      : FWindow(window), FHost(host), FInFullscreen(inFullscreen) {}

  TBridgeReply InFullscreen(const QJsonObject &data);
  TBridgeReply EnterFullscreen(const QJsonObject &data);
  TBridgeReply ExitFullscreen(const QJsonObject &data);
  TBridgeReply GetArgs(const QJsonObject &data);
  TBridgeReply Navigate(const QJsonObject &data);

private:
  IBridgeWindow &FWindow;
  IBridgeHost &FHost;
  bool &FInFullscreen;
};

} // namespace vantorel
