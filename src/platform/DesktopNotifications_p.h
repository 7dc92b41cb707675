#pragma once

#include "platform/DesktopNotifications.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <optional>

namespace vantorel::platform {

// The freedesktop notification service on a bus: the session's own, or one a test starts.
class TFreedesktopNotifications final : public QObject, public TDesktopNotifications {
  Q_OBJECT

public:
  explicit TFreedesktopNotifications(const QDBusConnection &bus);

  bool Notify(const QString &Title, const QString &Body, TOnClick OnClick) override;

  // The body as the service shows it: escaped when the service reads markup in it.
  static QString BodyText(const QString &Body, bool ServiceReadsMarkup);

private slots:
  void ActionInvoked(uint Id, const QString &ActionKey);
  void NotificationClosed(uint Id, uint Reason);

private:
  QStringList Capabilities();

  QDBusConnection FBus;
  bool FListening = false;
  std::optional<QStringList> FCapabilities;
  QHash<uint, TOnClick> FOnClick;
};

} // namespace vantorel::platform
