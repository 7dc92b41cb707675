#pragma once

#include "runtime/bridge/BridgeTrayIcon.h"

#include <functional>
#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace vantorel {

// The app's icon in the desktop's notification area, with the application's icon and name, the given
// pop-up menu on a right click and onClick on a left click.
class TBridgeSystemTrayIcon : public IBridgeTrayIcon {
public:
  TBridgeSystemTrayIcon(QMenu *menu, std::function<void()> onClick);
  ~TBridgeSystemTrayIcon() override;

  bool Visible() const override;
  void SetVisible(bool visible) override;

private:
  std::unique_ptr<QSystemTrayIcon> FIcon;
};

} // namespace vantorel
