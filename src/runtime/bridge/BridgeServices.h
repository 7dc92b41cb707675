#pragma once

#include "runtime/bridge/BridgeFileDialogs.h"
#include "runtime/bridge/BridgeShell.h"

#include <QString>
#include <memory>

namespace vantorel {

// The services behind the operations that reach beyond the app: the desktop's own by default; tests and
// the fuzzer put stand-ins in.
struct TBridgeServices {
  std::shared_ptr<IBridgeFileDialogs> FileDialogs;
  std::shared_ptr<IBridgeShell> Shell;
  QString RegistryFilePath; // the store of the registry operations

  static TBridgeServices Desktop();
};

} // namespace vantorel
