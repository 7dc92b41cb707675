#pragma once

#include "runtime/bridge/BridgeFileDialogs.h"

namespace vantorel {

// The file dialogs of the widget toolkit. A dialog opened while another is open is a dialog of its own.
class TBridgeDesktopFileDialogs : public IBridgeFileDialogs {
public:
  std::optional<QString> OpenFile(const TBridgeFileDialogOptions &options) override;
  std::optional<QString> SaveFile(const TBridgeFileDialogOptions &options) override;
  std::optional<QString> SelectFolder(const QString &title) override;
};

} // namespace vantorel
