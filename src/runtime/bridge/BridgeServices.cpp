#include "runtime/bridge/BridgeServices.h"

#include "platform/RegistryStore.h"
#include "runtime/bridge/desktop/BridgeDesktopFileDialogs.h"
#include "runtime/bridge/desktop/BridgeDesktopShell.h"

namespace vantorel {

TBridgeServices TBridgeServices::Desktop() {
  TBridgeServices services;
  services.FileDialogs = std::make_shared<TBridgeDesktopFileDialogs>();
  services.Shell = std::make_shared<TBridgeDesktopShell>();
  services.RegistryFilePath = platform::TRegistryStore::DefaultFilePath();
  return services;
}

} // namespace vantorel
