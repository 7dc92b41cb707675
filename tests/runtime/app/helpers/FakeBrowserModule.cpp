// Stands in for the browser-host module: it loads, keeps what it was prepared with, and makes no browser forms.
#include "runtime/host/BrowserModuleInterface.h"

using vantorel::TWebEngineOptions;

namespace {
TWebEngineOptions PreparedOptions;
int PrepareCount = 0;
} // namespace

extern "C" {

__attribute__((visibility("default"))) bool VantorelBrowserPrepare(const TWebEngineOptions *options, QString *) {
  PreparedOptions = *options;
  ++PrepareCount;
  return true;
}

__attribute__((visibility("default"))) vantorel::IBrowserForm *VantorelBrowserCreateForm(QWidget *) { return nullptr; }

__attribute__((visibility("default"))) vantorel::IDesignBrowserForm *VantorelBrowserCreateDesignForm(QWidget *) {
  return nullptr;
}

__attribute__((visibility("default"))) void VantorelBrowserPrepareWindow(QWidget *) {}

// For the tests: what the last preparation was given, and how many there were.
__attribute__((visibility("default"))) const TWebEngineOptions *VantorelFakePreparedOptions(int *count) {
  *count = PrepareCount;
  return &PreparedOptions;
}

} // extern "C"
