#include "runtime/bridge/desktop/BridgeSystemTrayIcon.h"

#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QSystemTrayIcon>

namespace vantorel {

TBridgeSystemTrayIcon::TBridgeSystemTrayIcon(QMenu *menu, std::function<void()> onClick)
    : FIcon(std::make_unique<QSystemTrayIcon>()) {
  FIcon->setContextMenu(menu);
  QObject::connect(FIcon.get(), &QSystemTrayIcon::activated, FIcon.get(),
                   [onClick = std::move(onClick)](QSystemTrayIcon::ActivationReason reason) {
                     if (reason == QSystemTrayIcon::Trigger && onClick)
                       onClick();
                   });
}

TBridgeSystemTrayIcon::~TBridgeSystemTrayIcon() = default;

// Only a desktop with a notification area shows the icon.
bool TBridgeSystemTrayIcon::Visible() const { return FIcon->isVisible() && QSystemTrayIcon::isSystemTrayAvailable(); }

void TBridgeSystemTrayIcon::SetVisible(bool visible) {
  if (visible) {
    // The application's own icon and name, taken when shown: the app sets them after the bridge exists.
    const QIcon icon = QApplication::windowIcon();
    FIcon->setIcon(icon.isNull() ? QApplication::style()->standardIcon(QStyle::SP_ComputerIcon) : icon);
    FIcon->setToolTip(QGuiApplication::applicationDisplayName());
  }
  FIcon->setVisible(visible);
}

} // namespace vantorel
