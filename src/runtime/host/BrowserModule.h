#pragma once

#include "runtime/host/BrowserModuleInterface.h"

#include <QLibrary>
#include <QString>

namespace vantorel {

// The browser-host module loaded at run time, so that a program without the web engine installed
// still starts and can say so.
class TBrowserModule {
public:
  // False with ErrorText when the module or one of its entry points cannot be loaded.
  bool Load(const QString &path);
  // Before the application object exists; false with ErrorText when the engine cannot run.
  bool Prepare(const TWebEngineOptions &options);
  // A new browser form; nullptr until the module is loaded.
  IBrowserForm *CreateBrowserForm(QWidget *parent) const;
  // A new form for the IDE's own pages; nullptr until the module is loaded.
  IDesignBrowserForm *CreateDesignBrowserForm(QWidget *parent) const;
  // Readies a top-level window, before it is first shown, for the browser forms it will hold, so that it keeps one
  // native window (and the keyboard focus) when they appear.
  void PrepareWindow(QWidget &window) const;

  const QString &ErrorText() const { return FErrorText; }

private:
  QLibrary FLibrary;
  TBrowserPrepareFunction FPrepare = nullptr;
  TBrowserCreateFormFunction FCreateForm = nullptr;
  TBrowserCreateDesignFormFunction FCreateDesignForm = nullptr;
  TBrowserPrepareWindowFunction FPrepareWindow = nullptr;
  QString FErrorText;
};

} // namespace vantorel
