#pragma once

#include "ui/Form.h"

#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;

namespace vantorel {
class IBrowserForm;
class TBrowserExternalModule;
struct TAppProject;
} // namespace vantorel

namespace vantorel::ide {

// What a project's preview needs from the IDE.
struct TAppPreviewHost {
  // A new browser form of the browser-host module; nullptr when there is none to make.
  std::function<IBrowserForm *(QWidget *parent)> CreateBrowserForm;
  // The window that the page's window operations read: the IDE's main window.
  QPointer<QWidget> MainForm;
};

// The live preview of a project: its index page in a browser form with the page object, run by the script bridge
// as in a compiled app except for what only a compiled app can do, under a tool bar to go back, home and forward.
class TAppIndexDockForm : public TForm<QWidget> {
  Q_OBJECT

public:
  using TShowMessage = std::function<void(const QString &text)>;

  // The project outlives the form. Without a browser form the pane holds only its tool bar.
  TAppIndexDockForm(const TAppProject &project, const TAppPreviewHost &host, QWidget *parent = nullptr);
  ~TAppIndexDockForm() override;

  IBrowserForm *BrowserForm() const { return FBrowserForm; }
  TBrowserExternalModule *BrowserExternalModule() const { return FBrowserExternalModule.get(); }
  QAction *GoBackAction() const { return FGoBackAction; }
  QAction *GoHomeAction() const { return FGoHomeAction; }
  QAction *GoForwardAction() const { return FGoForwardAction; }

  // The messages of calls that work only in a compiled app; the language module's information box by default.
  TShowMessage ShowMessage;

  // Serves the project's folder with its debug, zoom and context-menu settings, and opens its index page.
  void StartPreview();
  // The index page may have moved: its folder is served from the next request on; the page shown stays.
  void UpdateAppDirPath();
  // Opens the project's index page as it stands.
  void GoHomeActionExecute();

private:
  void setupToolBar();
  void setupBrowser(const TAppPreviewHost &host);
  void BrowserExternalModuleAppCloseRequest();
  // Shows a message of the page once the page's message has been handled. One at a time, and each at most once
  // until the preview goes to another address: calls made while one is due or shows are not shown, and a page
  // calling in a loop shows its message once, instead of stacking boxes or bringing one back after each close.
  void ShowPageMessage(const QString &text);
  void UpdateActions();
  // The index page as one of the app's own documents, so it gets the page object.
  QString IndexPageAddress() const;
  void OpenAddress(const QString &address);

  const TAppProject &FProject;
  QAction *FGoBackAction = nullptr;
  QAction *FGoHomeAction = nullptr;
  QAction *FGoForwardAction = nullptr;
  IBrowserForm *FBrowserForm = nullptr;
  std::unique_ptr<TBrowserExternalModule> FBrowserExternalModule;
  bool FPageMessageDue = false;
  QSet<QString> FShownPageMessages;
};

} // namespace vantorel::ide
