// The entry points of the browser-host module: all that crosses the boundary to the programs that load it.
#include "runtime/host/BrowserModuleInterface.h"
#include "runtime/browser/BrowserForm.h"
#include "runtime/browser/WebEngineEnvironment.h"

#include <exception>

using namespace vantorel;

extern "C" {

__attribute__((visibility("default"))) bool VantorelBrowserPrepare(const TWebEngineOptions *options, QString *errorText) {
  try {
    return TWebEngineEnvironment::Prepare(*options, *errorText);
  } catch (const std::exception &error) {
    *errorText = QString::fromLocal8Bit(error.what());
    return false;
  }
}

__attribute__((visibility("default"))) IBrowserForm *VantorelBrowserCreateForm(QWidget *parent) {
  return new TBrowserForm(parent);
}

} // extern "C"
