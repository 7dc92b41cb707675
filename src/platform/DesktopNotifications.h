#pragma once

#include "platform/Replaceable.h"

#include <QString>
#include <functional>

namespace vantorel::platform {

// Notifications on the user's desktop. Tests replace it.
class TDesktopNotifications : public TReplaceable<TDesktopNotifications> {
public:
  using TOnClick = std::function<void()>;

  virtual ~TDesktopNotifications() = default;

  // Shows a notification at once; OnClick runs, on the main thread, when the user clicks it. Both texts are
  // shown as plain text. False when the desktop offers no notifications.
  virtual bool Notify(const QString &Title, const QString &Body, TOnClick OnClick) = 0;

  static TDesktopNotifications &System();
};

} // namespace vantorel::platform
