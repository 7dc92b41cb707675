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

class TProjectTrust;
class TRestrictedBar;

// What a project's preview needs from the IDE.
struct TAppPreviewHost {
  using TCreateBrowserForm = std::function<IBrowserForm *(QWidget *parent)>;
  TAppPreviewHost() = default;
  TAppPreviewHost(TCreateBrowserForm createBrowserForm, QPointer<QWidget> mainForm,
                  std::shared_ptr<TProjectTrust> trust = nullptr)
      : CreateBrowserForm(std::move(createBrowserForm)), MainForm(std::move(mainForm)), Trust(std::move(trust)) {}

  // A new browser form of the browser-host module; nullptr when there is none to make.
  TCreateBrowserForm CreateBrowserForm;
  // The window that the page's window operations read: the IDE's main window.
  QPointer<QWidget> MainForm;
  // The project folders whose pages may reach the desktop; without it none may.
  std::shared_ptr<TProjectTrust> Trust;
};

// The live preview of a project: its index page in a browser form with the page object, run by the script bridge
// as in a compiled app except for what only a compiled app can do, under a tool bar to go back, home and forward.
// A project from elsewhere is code: until the user trusts its folder, its pages run without the operations that
// reach the desktop and read no file from outside the folder. Such calls are refused at once, and a bar above the
// page says so; only the user's click on it asks whether to trust the folder. Each project's pages keep web storage
// of their own, apart from every other project's.
class TAppIndexDockForm : public TForm<QWidget> {
  Q_OBJECT

public:
  using TShowMessage = std::function<void(const QString &text)>;
  using TConfirmTrust = std::function<bool(const QString &folder)>;

  // The project outlives the form. Without a browser form the pane holds only its tool bar.
  TAppIndexDockForm(const TAppProject &project, const TAppPreviewHost &host, QWidget *parent = nullptr);
  ~TAppIndexDockForm() override;

  IBrowserForm *BrowserForm() const { return FBrowserForm; }
  TBrowserExternalModule *BrowserExternalModule() const { return FBrowserExternalModule.get(); }
  QAction *GoBackAction() const { return FGoBackAction; }
  QAction *GoHomeAction() const { return FGoHomeAction; }
  QAction *GoForwardAction() const { return FGoForwardAction; }

  // The messages of calls that work only in a compiled app, in a trusted project (an untrusted one's go to the
  // bar); the language module's information box by default.
  TShowMessage ShowMessage;
  // Whether the user trusts the folder; the trust confirmation over the IDE's window by default.
  TConfirmTrust ConfirmTrust;

  TRestrictedBar *RestrictedBar() const { return FRestrictedBar; }

  // Serves the project's folder with its debug, zoom and context-menu settings, and opens its index page.
  void StartPreview();
  // The index page may have moved: its folder is served from the next request on; the page shown stays, and keeps
  // the desktop operations only when the new folder is trusted too.
  void UpdateAppDirPath();
  // Opens the project's index page as it stands.
  void GoHomeActionExecute();
  // Says on the bar that the untrusted project asked for something more (a call, a build).
  void ShowRestriction(const QString &what);

private:
  void setupToolBar();
  void setupBrowser(const TAppPreviewHost &host);
  void BrowserExternalModuleAppCloseRequest();
  // Shows a message of the page once the page's message has been handled. One at a time, and each at most once
  // until the preview goes to another address: calls made while one is due or shows are not shown, and a page
  // calling in a loop shows its message once, instead of stacking boxes or bringing one back after each close.
  void ShowPageMessage(const QString &text);
  void ShowPageMessage(const QString &key, std::function<void()> show);
  // The folder of the index page, whose trust decides what its pages may do.
  QString ProjectFolder() const;
  bool IsProjectTrusted() const;
  // The confirmation, asked at the user's click on the bar.
  void RequestTrust();
  // The folder became trusted (here or in another preview of it): its index page opens again with them.
  void FolderTrusted();
  void SetDesktopAllowed(bool allowed);
  void UpdateActions();
  // The index page as one of the app's own documents, so it gets the page object.
  QString IndexPageAddress() const;
  void OpenAddress(const QString &address);

  const TAppProject &FProject;
  QAction *FGoBackAction = nullptr;
  QAction *FGoHomeAction = nullptr;
  QAction *FGoForwardAction = nullptr;
  TRestrictedBar *FRestrictedBar = nullptr;
  IBrowserForm *FBrowserForm = nullptr;
  std::unique_ptr<TBrowserExternalModule> FBrowserExternalModule;
  std::shared_ptr<TProjectTrust> FTrust;
  bool FPageMessageDue = false;
  QSet<QString> FShownPageMessages;
};

} // namespace vantorel::ide
