#include "runtime/bridge/operations/BridgeNotificationOperations.h"

#include "platform/DesktopNotifications.h"
#include "runtime/bridge/BridgeMembers.h"

#include <QJsonObject>

namespace vantorel {

TBridgeReply TBridgeNotificationOperations::Notification(const QJsonObject &data) {
  const QString name = TBridgeMembers::Read(data, "name");
  const QString title = TBridgeMembers::Read(data, "title");
  const QString body = TBridgeMembers::Read(data, "body");
  // The notification may outlive this bridge: the click handler says whether it is still there.
  const bool shown = platform::TDesktopNotifications::Current().Notify(title, body, [onClick = FOnClick, name] {
    if (onClick)
      onClick(name);
  });
  return TBridgeReply::Boolean(shown);
}

} // namespace vantorel
