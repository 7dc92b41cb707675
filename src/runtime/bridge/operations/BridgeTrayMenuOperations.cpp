/*
 * Builds the tray's menu on the given pop-up menu and shows or hides the tray icon. Both icon
 * operations reply true whatever the icon does.
 */
#include "runtime/bridge/operations/BridgeTrayMenuOperations.h"

#include <QJsonObject>
#include <QMenu>

namespace vantorel {

TBridgeTrayMenuOperations::TBridgeTrayMenuOperations(QMenu *menu, IBridgeTrayIcon &trayIcon, const IBridgeHost &host,
                                                     TBridgeMenu::TOnItemClick onItemClick)
    : FTrayIcon(trayIcon), FMenu(menu, host, std::move(onItemClick)) {}

TBridgeReply TBridgeTrayMenuOperations::ShowIcon(const QJsonObject &) {
  FTrayIcon.SetVisible(true);
  return TBridgeReply::Boolean(true);
}

TBridgeReply TBridgeTrayMenuOperations::HideIcon(const QJsonObject &) {
  FTrayIcon.SetVisible(false);
  return TBridgeReply::Boolean(true);
}

} // namespace vantorel
