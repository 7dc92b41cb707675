// The entry points of the browser-host module: all that crosses the boundary to the programs that load it.
#include "runtime/host/BrowserModuleInterface.h"
#include "runtime/browser/BrowserForm.h"
#include "runtime/browser/DesignBrowserForm.h"
#include "runtime/browser/EntryPointGuard.h"
#include "runtime/browser/WebEngineEnvironment.h"
#include "runtime/browser/WebViewSurface.h"

using namespace vantorel;

namespace {
// A form that cannot be made is no form: the program goes on without a page, and the reason goes to the log.
template <class TForm, class TInterface> TInterface *CreateForm(QWidget *parent) {
  QString errorText;
  TInterface *form = GuardEntryPoint([&]() -> TInterface * { return new TForm(parent); }, nullptr, errorText);
  if (!form)
    qWarning("The browser form cannot be created: %s", qUtf8Printable(errorText));
  return form;
}
} // namespace

extern "C" {

__attribute__((visibility("default"))) bool VantorelBrowserPrepare(const TWebEngineOptions *options,
                                                                   QString *errorText) {
  return GuardEntryPoint([&] { return TWebEngineEnvironment::Prepare(*options, *errorText); }, false, *errorText);
}

__attribute__((visibility("default"))) IBrowserForm *VantorelBrowserCreateForm(QWidget *parent) {
  return CreateForm<TBrowserForm, IBrowserForm>(parent);
}

__attribute__((visibility("default"))) IDesignBrowserForm *VantorelBrowserCreateDesignForm(QWidget *parent) {
  return CreateForm<TDesignBrowserForm, IDesignBrowserForm>(parent);
}

__attribute__((visibility("default"))) void VantorelBrowserPrepareWindow(QWidget *window) {
  QString errorText;
  if (!GuardEntryPoint([&] { return TWebViewSurface::Prepare(*window), true; }, false, errorText))
    qWarning("The window cannot be readied for web views: %s", qUtf8Printable(errorText));
}

} // extern "C"
