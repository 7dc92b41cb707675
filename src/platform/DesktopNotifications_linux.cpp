#include "platform/DesktopNotifications_p.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariantMap>

namespace vantorel::platform {

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
const QString DefaultAction = QStringLiteral("default");
constexpr int CallTimeout = 5000;

} // namespace

TFreedesktopNotifications::TFreedesktopNotifications(const QDBusConnection &bus) : FBus(bus) {}

bool TFreedesktopNotifications::Notify(const QString &Title, const QString &Body, TOnClick OnClick) {
  if (!FBus.isConnected())
    return false;
  if (!FListening) {
    FBus.connect(Service, Path, Interface, QStringLiteral("ActionInvoked"), this, SLOT(ActionInvoked(uint, QString)));
    FBus.connect(Service, Path, Interface, QStringLiteral("NotificationClosed"), this,
                 SLOT(NotificationClosed(uint, uint)));
    FListening = true;
  }
  const QStringList capabilities = Capabilities();
  QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
  const QStringList actions =
      capabilities.contains(QStringLiteral("actions")) ? QStringList{DefaultAction, QString()} : QStringList{};
  call << QString() << uint(0) << QString() << Title
       << BodyText(Body, capabilities.contains(QStringLiteral("body-markup"))) << actions << QVariantMap() << -1;
  // Other calls of the page may be handled meanwhile: the service may be slow to answer.
  const QDBusMessage reply = FBus.call(call, QDBus::BlockWithGui, CallTimeout);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
    return false;
  if (OnClick)
    FOnClick.insert(reply.arguments().first().toUInt(), std::move(OnClick));
  return true;
}

QString TFreedesktopNotifications::BodyText(const QString &Body, bool ServiceReadsMarkup) {
  return ServiceReadsMarkup ? Body.toHtmlEscaped() : Body;
}

QStringList TFreedesktopNotifications::Capabilities() {
  if (!FCapabilities) {
    const QDBusMessage call =
        QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("GetCapabilities"));
    const QDBusMessage reply = FBus.call(call, QDBus::BlockWithGui, CallTimeout);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
      return {};
    FCapabilities = reply.arguments().first().toStringList();
  }
  return *FCapabilities;
}

void TFreedesktopNotifications::ActionInvoked(uint Id, const QString &ActionKey) {
  if (ActionKey != DefaultAction)
    return;
  const TOnClick onClick = FOnClick.take(Id);
  if (onClick)
    onClick();
}

void TFreedesktopNotifications::NotificationClosed(uint Id, uint) { FOnClick.remove(Id); }

TDesktopNotifications &TDesktopNotifications::System() {
  static TFreedesktopNotifications notifications(QDBusConnection::sessionBus());
  return notifications;
}

} // namespace vantorel::platform
