/*
 * Icon visibility goes straight to IBridgeTrayIcon, while item changes pass through FMenu
 * unchanged.
 */
#pragma once

#include "runtime/bridge/desktop/BridgeMenu.h"
#include "runtime/bridge/BridgeTrayIcon.h"

class QMenu;

namespace vantorel {

// The operations on the tray icon and its pop-up menu.
class TBridgeTrayMenuOperations {
public:
  TBridgeTrayMenuOperations(QMenu *menu, IBridgeTrayIcon &trayIcon, const IBridgeHost &host,
                            TBridgeMenu::TOnItemClick onItemClick);

  TBridgeReply ShowIcon(const QJsonObject &data);
  TBridgeReply HideIcon(const QJsonObject &data);
  TBridgeReply SetItems(const QJsonObject &data) { return FMenu.SetItems(data); }
  TBridgeReply UpdateItem(const QJsonObject &data) { return FMenu.UpdateItem(data); }
  const TBridgeMenu &Menu() const { return FMenu; }

private:
  // Held by reference, so the tray icon must outlive these operations.
  IBridgeTrayIcon &FTrayIcon;
  TBridgeMenu FMenu;
};

} // namespace vantorel
