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
  // Readies a window, before it is first shown, for the pages it will hold.
  std::function<void(QWidget &window)> PrepareWindow;
};

} // namespace vantorel::ide
