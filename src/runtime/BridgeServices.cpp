/*
 * Builds the desktop bridge services, which hold a shared desktop file-dialog implementation.
 */
#include "runtime/BridgeServices.h"

#include "runtime/BridgeDesktopFileDialogs.h"

namespace vantorel {

TBridgeServices TBridgeServices::Desktop() {
  TBridgeServices services;
  services.FileDialogs = std::make_shared<TBridgeDesktopFileDialogs>();
  return services;
}

} // namespace vantorel
