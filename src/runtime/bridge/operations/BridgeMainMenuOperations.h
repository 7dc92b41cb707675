#pragma once

#include "runtime/bridge/desktop/BridgeMenu.h"
#include "runtime/bridge/BridgeWindow.h"

class QMenuBar;

namespace vantorel {

// The operations on the menu bar of the app's window. The bar joins the window on the first call that
// carries items, and stays.
class TBridgeMainMenuOperations {
public:
  TBridgeMainMenuOperations(QMenuBar *menuBar, IBridgeWindow &window, const IBridgeHost &host,
                            TBridgeMenu::TOnItemClick onItemClick);

  TBridgeReply SetItems(const QJsonObject &data) { return FMenu.SetItems(data); }
  TBridgeReply UpdateItem(const QJsonObject &data) { return FMenu.UpdateItem(data); }
  const TBridgeMenu &Menu() const { return FMenu; }

private:
  TBridgeMenu FMenu;
};

} // namespace vantorel
