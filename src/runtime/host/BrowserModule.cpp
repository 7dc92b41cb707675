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
  if (!FPrepare || !FCreateForm) {
    FErrorText = FLibrary.errorString();
    FPrepare = nullptr;
    FCreateForm = nullptr;
    return false;
  }
  return true;
}

bool TBrowserModule::Prepare(const TWebEngineOptions &options) {
  if (!FPrepare)
    return false;
  return FPrepare(&options, &FErrorText);
}

IBrowserForm *TBrowserModule::CreateBrowserForm(QWidget *parent) const {
  return FCreateForm ? FCreateForm(parent) : nullptr;
}

} // namespace vantorel
