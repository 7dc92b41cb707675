#include "runtime/bridge/operations/BridgeNotificationOperations.h"

#include "platform/DesktopNotifications.h"
#include "runtime/bridge/BrowserExternalModule.h"

#include <QJsonObject>

namespace vantorel {

TBridgeReply TBridgeNotificationOperations::Notification(const QJsonObject &data) {
  const QString name = TBrowserExternalModule::ReadMember(data, QStringLiteral("name"));
  const QString title = TBrowserExternalModule::ReadMember(data, QStringLiteral("title"));
  const QString body = TBrowserExternalModule::ReadMember(data, QStringLiteral("body"));
  // The notification may outlive this bridge: the click handler says whether it is still there.
  const bool shown = platform::TDesktopNotifications::Current().Notify(title, body, [onClick = FOnClick, name] {
    if (onClick)
      onClick(name);
  });
  return TBridgeReply::Boolean(shown);
}

} // namespace vantorel
