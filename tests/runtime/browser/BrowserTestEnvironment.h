#pragma once

#include "runtime/host/AppFiles.h"
#include "runtime/host/BrowserModule.h"

class QWidget;

namespace vantorel::test {

// The browser-host module of this build, loaded and prepared before the application object exists
// (as programs do, from BeforeApplication), with the default browser arguments of a compiled app.
TBrowserModule &PreparedBrowserModule();
// The preparation's error text; empty when the module is ready.
const QString &BrowserModuleError();
// Where the prepared engine keeps its web storage, ending in "/".
QString BrowserUserDataFolder();
// A compiled app's browser form on host, serving the files of archive below "myapp" with the page object on and the
// page's requests handled; null when the module gave none. Tests set what else they need before it starts.
IBrowserForm *CreateAppForm(QWidget *host, const IAppFiles *archive);

// A script that defines probe(): it asks the engine for a permission and the clipboard as a page would, and settles
// with what the page saw (the clipboard's text where it could read it; it then tries to replace it with
// "replaced by <protocol>").
extern const char *const PermissionProbe;

} // namespace vantorel::test
