#pragma once

#include "runtime/bridge/BridgeReply.h"

#include <functional>

class QJsonObject;

namespace vantorel {

// The operation that shows a desktop notification; a click on it reports the notification's name.
class TBridgeNotificationOperations {
public:
  using TOnNotificationClick = std::function<void(const QString &name)>;

  explicit TBridgeNotificationOperations(TOnNotificationClick onClick) : FOnClick(std::move(onClick)) {}

  // false (a success) on a desktop without notifications.
  TBridgeReply Notification(const QJsonObject &data);

private:
  TOnNotificationClick FOnClick;
};

} // namespace vantorel
