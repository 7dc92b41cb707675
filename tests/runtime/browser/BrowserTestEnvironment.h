#pragma once

#include "runtime/host/BrowserModule.h"

namespace vantorel::test {

// The browser-host module of this build, loaded and prepared before the application object exists
// (as programs do, from BeforeApplication), with the default browser arguments of a compiled app.
TBrowserModule &PreparedBrowserModule();
// The preparation's error text; empty when the module is ready.
const QString &BrowserModuleError();

} // namespace vantorel::test
