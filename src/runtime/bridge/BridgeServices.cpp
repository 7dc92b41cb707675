/*
 * Desktop bundles the desktop file dialogs, the desktop shell and the registry file path from the
 * program paths. Each call creates new service objects.
 */
#include "runtime/bridge/BridgeServices.h"

#include "runtime/bridge/desktop/BridgeDesktopFileDialogs.h"
#include "runtime/bridge/desktop/BridgeDesktopShell.h"
#include "shared/core/ProgramPaths.h"

namespace vantorel {

TBridgeServices TBridgeServices::Desktop() {
  TBridgeServices services;
  services.FileDialogs = std::make_shared<TBridgeDesktopFileDialogs>();
  services.Shell = std::make_shared<TBridgeDesktopShell>();
  services.RegistryFilePath = TProgramPaths::GetRegistryFilePath();
  return services;
}

} // namespace vantorel
