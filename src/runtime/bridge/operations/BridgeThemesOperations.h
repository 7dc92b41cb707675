#pragma once

#include "runtime/bridge/BridgeReply.h"

class QJsonObject;

namespace vantorel {

// The operations on the visual style of the whole app.
class TBridgeThemesOperations {
public:
  TBridgeReply GetTheme(const QJsonObject &data);
  TBridgeReply GetThemes(const QJsonObject &data);
  TBridgeReply SetTheme(const QJsonObject &data);
};

} // namespace vantorel
