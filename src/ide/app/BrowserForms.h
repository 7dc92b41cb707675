#pragma once

#include <QWidget>
#include <functional>

namespace vantorel {
class IBrowserForm;
class IDesignBrowserForm;
} // namespace vantorel

namespace vantorel::ide {

// Makes the browser forms of the IDE's panes: in the program those of the browser-host module, in tests fakes.
// The IDE itself links no web engine.
struct TBrowserForms {
  std::function<IBrowserForm *(QWidget *parent)> CreateBrowserForm;
  std::function<IDesignBrowserForm *(QWidget *parent)> CreateDesignBrowserForm;
};

} // namespace vantorel::ide
