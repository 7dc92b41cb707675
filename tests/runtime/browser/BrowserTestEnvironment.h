#pragma once

#include "runtime/host/BrowserModule.h"

#include <functional>

namespace vantorel::test {

// The browser-host module of this build, loaded and prepared before the application object exists
// (as programs do, from BeforeApplication), with the default browser arguments of a compiled app.
TBrowserModule &PreparedBrowserModule();
// The preparation's error text; empty when the module is ready.
const QString &BrowserModuleError();

// Processes events until the condition holds; false when timeoutMs passed first.
bool WaitUntil(const std::function<bool()> &condition, int timeoutMs);

} // namespace vantorel::test
