#include "runtime/app/MainForm.h"

#include "runtime/bridge/BrowserExternalModule.h"
#include "runtime/host/AppFileResolver.h"
#include "runtime/host/BrowserFormInterface.h"
#include "shared/core/StrUtils.h"
#include "runtime/app/ExeZipLoader.h"
#include "ui/AppWindow.h"
#include "shared/archive/AppArchiveNames.h"

#include <QCloseEvent>
#include <QCoreApplication>

namespace vantorel::runtime {

TMainForm::TMainForm(const TExeZipLoader &loader, const TCreateBrowserForm &createBrowserForm)
    : FLoader(loader), FExeZip(loader.LoaderZip()), FNewWindowPass(loader.LoaderAppID()) {
  resize(568, 424);
  FormCreate(createBrowserForm);
}

// Whatever the close left: no code of theirs is running any more.
TMainForm::~TMainForm() {
  delete FBrowserExternalModule.data();
  delete FBrowserFormWidget.data();
}

IBrowserForm *TMainForm::BrowserForm() const { return FBrowserFormWidget ? FBrowserForm : nullptr; }

TBrowserExternalModule *TMainForm::BrowserExternalModule() const { return FBrowserExternalModule; }

QString TMainForm::StartPageURL() const {
  // A window opened from a page of the running app: its address as given, when it is one of the app's own files or
  // a web address; anything else (a local file from outside the app) would be opened with the app's rights.
  if (FLoader.StartedAsNewWindow()) {
    const QString &address = FLoader.Arguments()[1];
    TBrowserFormProperties app;
    app.ExeZip = &FExeZip;
    app.AppDirName = FLoader.LoaderAppDirName();
    if (TAppFileResolver(app).IsAppDocument(address) || TStrUtils::FilePathIsHttpUrl(address))
      return address;
  }
  // Escaped: "#", "?" or "%" in the page's name would otherwise read as the address's own syntax.
  return TAppFileResolver::AddressOfPath(FLoader.LoaderIndexHtml());
}

void TMainForm::FormCreate(const TCreateBrowserForm &createBrowserForm) {
  const TAppSettings &settings = FLoader.LoaderSettings();
  FCanClose = false;
  FBrowserExternalModule = new TBrowserExternalModule();
  FBrowserExternalModule->ExeZip = &FExeZip;

  FBrowserForm = createBrowserForm(this);
  if (FBrowserForm) {
    FBrowserFormWidget = FBrowserForm->AsWidget();
    setCentralWidget(FBrowserFormWidget);
    FBrowserFormWidget->setVisible(true);
    TBrowserFormProperties &properties = FBrowserForm->Properties();
    properties.ExeZip = &FExeZip;
    properties.IsRuntime = true;
    properties.AppDirName = FLoader.LoaderAppDirName();
    properties.HandleRequests = true;
    properties.OpenNewWindow = [this](const QString &address) {
      FNewWindowPass.OpenWindow(QCoreApplication::applicationFilePath(), address);
    };
    properties.WithExternal = true;
    properties.AllowDebug = settings.AllowDebug;
    properties.AllowZoom = settings.AllowZoom;
    properties.AllowContextMenu = settings.AllowContextMenu;
    properties.WebviewJavascript =
        QString::fromUtf8(FLoader.LoaderZip().Extract(TAppArchiveNames::WebviewJavascript()).value_or(QByteArray()));
    properties.StartPageURL = StartPageURL();
    QPointer<TBrowserExternalModule> bridge = FBrowserExternalModule;
    FBrowserForm->SetOnWebMessageReceived([bridge](const QString &json) {
      if (bridge)
        bridge->BrowserWebMessageReceived(json);
    });
    FBrowserForm->SetOnDocumentTitleChanged([this](const QString &title) { DocumentTitleChanged(title); });
    FBrowserForm->SetOnNavigationCompleted([this](bool ok) { emit NavigationCompleted(ok); });
  }

  FBrowserExternalModule->MainForm = this;
  FBrowserExternalModule->SetBrowserForm(FBrowserForm);
  FBrowserExternalModule->ProjectINI = &settings;
  FBrowserExternalModule->AppArguments = FLoader.Arguments();
  FBrowserExternalModule->OnAppCloseRequest = [this](TBrowserExternalModule *) { AppCloseRequest(); };

  setWindowTitle(FLoader.LoaderAppName());
  ApplyWindowSettings();
  if (FBrowserForm)
    FBrowserForm->InitializeBrowser();
}

void TMainForm::ApplyWindowSettings() {
  const TAppSettings &settings = FLoader.LoaderSettings();
  TAppWindow::Apply(*this, settings);
  if (TAppWindow::IsFullScreen(settings))
    FBrowserExternalModule->InFullscreen = true;
}

void TMainForm::closeEvent(QCloseEvent *event) {
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

bool TMainForm::FormCloseQuery() {
  const bool canClose = FCanClose;
  if (FBrowserExternalModule)
    FBrowserExternalModule->RaiseCloseQuery();
  if (canClose)
    return true;
  // The page decides; a document that has no page object can never decide, so its silence is consent.
  if (IBrowserForm *form = BrowserForm()) {
    QPointer<TMainForm> self(this);
    form->QueryPageObject([self](bool present) {
      if (self)
        self->PageObjectAnswered(present);
    });
  } else {
    PageObjectAnswered(false);
  }
  return false;
}

void TMainForm::PageObjectAnswered(bool present) {
  // Closed from the event loop: this close request is still being handled.
  if (!present)
    QMetaObject::invokeMethod(this, &TMainForm::AppCloseRequest, Qt::QueuedConnection);
}

void TMainForm::FormClose() {
  // Their code may still be on the stack (the bridge's close request is): freed once control is back in the loop.
  if (FBrowserExternalModule)
    FBrowserExternalModule->deleteLater();
  if (FBrowserFormWidget)
    FBrowserFormWidget->deleteLater();
  // The app ends with its main window, also one the page had hidden (an app that lives in the tray), which the
  // toolkit does not count as a last window closing.
  QCoreApplication::exit(0);
}

void TMainForm::DocumentTitleChanged(const QString &title) {
  if (FLoader.LoaderSettings().DynamicAppTitle)
    setWindowTitle(title);
}

void TMainForm::AppCloseRequest() {
  FCanClose = true;
  close();
}

} // namespace vantorel::runtime
