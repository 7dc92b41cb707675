#include "runtime/bridge/BridgeHost.h"

#include "runtime/bridge/BrowserExternalModule.h"

namespace vantorel {

QString IBridgeHost::AppDirPath() const {
  IBrowserForm *form = BrowserForm();
  return form ? form->Properties().AppDirPath : QString();
}

QString IBridgeHost::ResolvePath(const QString &path) const {
  return TBrowserExternalModule::AppRelativePath(AppDirPath(), path);
}

} // namespace vantorel
