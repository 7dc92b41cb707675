// A browser-host module that needs the (fake) web engine: it loads once the engine is installed beside it.
#include "runtime/host/BrowserModuleInterface.h"

extern "C" int VantorelFakeEngine();

extern "C" {

__attribute__((visibility("default"))) bool VantorelBrowserPrepare(const vantorel::TWebEngineOptions *, QString *) {
  return VantorelFakeEngine() == 1;
}

__attribute__((visibility("default"))) vantorel::IBrowserForm *VantorelBrowserCreateForm(QWidget *) { return nullptr; }

__attribute__((visibility("default"))) vantorel::IDesignBrowserForm *VantorelBrowserCreateDesignForm(QWidget *) {
  return nullptr;
}

__attribute__((visibility("default"))) void VantorelBrowserPrepareWindow(QWidget *) {}

} // extern "C"
