/*
 * Loads the browser module library and resolves its four entry points. Each call below goes
 * through one of them and does nothing, or gives false or nullptr, while it is unresolved.
 */
#include "runtime/host/BrowserModule.h"

namespace vantorel {

bool TBrowserModule::Load(const QString &path) {
  FLibrary.setFileName(path);
  if (!FLibrary.load()) {
    FErrorText = FLibrary.errorString();
    return false;
  }
  FPrepare = reinterpret_cast<TBrowserPrepareFunction>(FLibrary.resolve(BrowserPrepareSymbol));
  FCreateForm = reinterpret_cast<TBrowserCreateFormFunction>(FLibrary.resolve(BrowserCreateFormSymbol));
  FCreateDesignForm =
      reinterpret_cast<TBrowserCreateDesignFormFunction>(FLibrary.resolve(BrowserCreateDesignFormSymbol));
  FPrepareWindow = reinterpret_cast<TBrowserPrepareWindowFunction>(FLibrary.resolve(BrowserPrepareWindowSymbol));
  // All four or none: one missing clears the rest, so a half-loaded module never creates forms.
  if (!FPrepare || !FCreateForm || !FCreateDesignForm || !FPrepareWindow) {
    FErrorText = FLibrary.errorString();
    FPrepare = nullptr;
    FCreateForm = nullptr;
    FCreateDesignForm = nullptr;
    FPrepareWindow = nullptr;
    return false;
  }
  return true;
}

bool TBrowserModule::Prepare(const TWebEngineOptions &options) {
  if (!FPrepare)
    return false;
  // The module writes its reason into FErrorText.
  return FPrepare(&options, &FErrorText);
}

IBrowserForm *TBrowserModule::CreateBrowserForm(QWidget *parent) const {
  return FCreateForm ? FCreateForm(parent) : nullptr;
}

IDesignBrowserForm *TBrowserModule::CreateDesignBrowserForm(QWidget *parent) const {
  return FCreateDesignForm ? FCreateDesignForm(parent) : nullptr;
}

void TBrowserModule::PrepareWindow(QWidget &window) const {
  if (FPrepareWindow)
    FPrepareWindow(&window);
}

} // namespace vantorel
