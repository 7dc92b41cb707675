#include "ide/panes/AppIndexDockForm.h"

#include "ide/app/ActionImages.h"
#include "ide/dialogs/TrustProjectForm.h"
#include "ide/panes/ProjectTrust.h"
#include "ide/panes/RestrictedBar.h"
#include "runtime/bridge/BrowserExternalModule.h"
#include "runtime/host/AppFileResolver.h"
#include "runtime/host/BrowserFormInterface.h"
#include "shared/i18n/I18nModule.h"
#include "shared/project/AppProject.h"

#include <QAction>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QToolBar>
#include <QVBoxLayout>

namespace vantorel::ide {

namespace {

void ShowInformation(const QString &text) {
  if (I18nModule)
    I18nModule->ShowMessage(text);
  else
    TMessageDialog::Execute({.Text = text, .Type = TMsgDlgType::Information});
}

// The name of a folder's own web storage: the same folder under any spelling gets the same storage, and the name
// says nothing of the path.
QString StorageName(const QString &folder) {
  const QString canonical = QFileInfo(folder).canonicalFilePath();
  const QString key = canonical.isEmpty() ? QFileInfo(folder).absoluteFilePath() : canonical;
  return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

} // namespace

TAppIndexDockForm::TAppIndexDockForm(const TAppProject &project, const TAppPreviewHost &host, QWidget *parent)
    : TForm<QWidget>(parent), ShowMessage(ShowInformation),
      ConfirmTrust([this](const QString &folder) { return TTrustProjectForm::Ask(folder, this); }), FProject(project),
      FTrust(host.Trust) {
  setObjectName(QStringLiteral("AppIndexDockForm"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  setupToolBar();
  FRestrictedBar = new TRestrictedBar(this);
  layout->addWidget(FRestrictedBar);
  connect(FRestrictedBar, &TRestrictedBar::TrustRequested, this, &TAppIndexDockForm::RequestTrust);
  if (FTrust)
    connect(FTrust.get(), &TProjectTrust::FolderTrusted, this, &TAppIndexDockForm::FolderTrusted);
  setupBrowser(host);
  UpdateActions();
}

// The bridge posts into the browser form: it goes first.
TAppIndexDockForm::~TAppIndexDockForm() {
  FBrowserExternalModule.reset();
  if (FBrowserForm)
    delete FBrowserForm->AsWidget();
}

void TAppIndexDockForm::setupToolBar() {
  TActionImages images;
  const auto addAction = [this, &images](const char *caption, const char *hint, const char *image) {
    auto *action = new QAction(images.Image(QString::fromLatin1(image)), Tr(caption), this);
    action->setToolTip(Tr(hint));
    return action;
  };
  FGoBackAction = addAction("Go back", "Go back", "arrow_left");
  FGoHomeAction = addAction("Home", "Go to the index page", "application_home");
  FGoForwardAction = addAction("Go forward", "Go forward", "arrow_right");
  auto *toolBar = new QToolBar(this);
  toolBar->setObjectName(QStringLiteral("ActionToolBar"));
  toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  toolBar->addActions({FGoBackAction, FGoHomeAction, FGoForwardAction});
  layout()->addWidget(toolBar);
  connect(FGoBackAction, &QAction::triggered, this, [this] {
    if (FBrowserForm)
      FBrowserForm->GoBack();
  });
  connect(FGoForwardAction, &QAction::triggered, this, [this] {
    if (FBrowserForm)
      FBrowserForm->GoForward();
  });
  connect(FGoHomeAction, &QAction::triggered, this, &TAppIndexDockForm::GoHomeActionExecute);
}

// Every document gets the page object; with no archive the bridge refuses what needs a compiled app.
void TAppIndexDockForm::setupBrowser(const TAppPreviewHost &host) {
  FBrowserForm = host.CreateBrowserForm ? host.CreateBrowserForm(this) : nullptr;
  if (!FBrowserForm)
    return;
  layout()->addWidget(FBrowserForm->AsWidget());
  FBrowserForm->Properties().WithExternal = true;
  FBrowserExternalModule = std::make_unique<TBrowserExternalModule>();
  FBrowserExternalModule->MainForm = host.MainForm;
  FBrowserExternalModule->SetBrowserForm(FBrowserForm);
  FBrowserExternalModule->OnAppCloseRequest = [this](TBrowserExternalModule *) {
    BrowserExternalModuleAppCloseRequest();
  };
  FBrowserExternalModule->ShowMessage = [this](const QString &text) { ShowPageMessage(text); };
  SetDesktopAllowed(false); // decided when the index page opens
  FBrowserExternalModule->OnDesktopCallRefused = [this](const QString &call) {
    ShowRestriction(call + QStringLiteral("()"));
  };
  FBrowserForm->Properties().OnRestrictedRequest = [this](const QString &what) { ShowRestriction(what); };
  FBrowserForm->SetOnWebMessageReceived([bridge = FBrowserExternalModule.get()](const QString &messageJson) {
    bridge->BrowserWebMessageReceived(messageJson);
  });
  FBrowserForm->SetOnAddressChanged([this](const QString &) {
    FShownPageMessages.clear();
    UpdateActions();
  });
}

// The IDE stays open. An untrusted page does not choose when a box comes up: the bar says it asked.
void TAppIndexDockForm::BrowserExternalModuleAppCloseRequest() {
  if (!FBrowserExternalModule->DesktopAllowed)
    ShowRestriction(QStringLiteral("vkr.app.close()"));
  else
    ShowPageMessage(QStringLiteral("Calls to vkr.app.close() works only at runtime."));
}

// Shown once the page's message has been handled: a modal box inside the engine's delivery of it would hold up
// the engine's work for every page (and its debugging port) until the box closes.
void TAppIndexDockForm::ShowPageMessage(const QString &text) {
  ShowPageMessage(text, [this, text] {
    if (ShowMessage)
      ShowMessage(text);
  });
}

void TAppIndexDockForm::ShowPageMessage(const QString &key, std::function<void()> show) {
  if (FPageMessageDue || FShownPageMessages.contains(key))
    return;
  FPageMessageDue = true;
  FShownPageMessages.insert(key);
  QMetaObject::invokeMethod(
      this,
      [this, show = std::move(show)] {
        const QPointer<TAppIndexDockForm> self(this);
        show();
        if (self)
          FPageMessageDue = false;
      },
      Qt::QueuedConnection);
}

QString TAppIndexDockForm::ProjectFolder() const {
  return FProject.IndexHtmlFilePath.isEmpty() ? QString() : QFileInfo(FProject.IndexHtmlFilePath).absolutePath();
}

bool TAppIndexDockForm::IsProjectTrusted() const { return FTrust && FTrust->IsTrusted(ProjectFolder()); }

void TAppIndexDockForm::ShowRestriction(const QString &what) {
  if (!IsProjectTrusted())
    FRestrictedBar->AddAsked(what);
}

void TAppIndexDockForm::RequestTrust() {
  const QString folder = ProjectFolder();
  if (folder.isEmpty() || !FTrust || IsProjectTrusted())
    return;
  const QPointer<TAppIndexDockForm> self(this);
  const bool trusted = ConfirmTrust && ConfirmTrust(folder);
  if (self && trusted)
    FTrust->Trust(folder);
}

void TAppIndexDockForm::FolderTrusted() {
  if (!IsProjectTrusted())
    return;
  FRestrictedBar->Clear();
  if (!FBrowserForm || FBrowserExternalModule->DesktopAllowed)
    return;
  // The page starts again with them: what it asked before was refused.
  GoHomeActionExecute();
}

// The page object's desktop operations, and what a page from the web does not get either: the files outside the
// project's folder (by an absolute address, or a link leading out of it), which the page could read and send
// anywhere, web requests made by the IDE, permissions and the clipboard; and the browser's dialogs and windows, by
// which the page would choose when the user is asked.
void TAppIndexDockForm::SetDesktopAllowed(bool allowed) {
  FBrowserExternalModule->DesktopAllowed = allowed;
  FBrowserForm->Properties().Restricted = !allowed;
}

void TAppIndexDockForm::UpdateActions() {
  FGoBackAction->setEnabled(FBrowserForm && FBrowserForm->CanGoBack());
  FGoForwardAction->setEnabled(FBrowserForm && FBrowserForm->CanGoForward());
}

void TAppIndexDockForm::StartPreview() {
  if (!FBrowserForm || FProject.IndexHtmlFilePath.isEmpty())
    return;
  TBrowserFormProperties &properties = FBrowserForm->Properties();
  UpdateAppDirPath();
  properties.HandleRequests = true;
  properties.AllowDebug = FProject.AllowDebug;
  properties.AllowZoom = FProject.AllowZoom;
  properties.AllowContextMenu = FProject.AllowContextMenu;
  OpenAddress(IndexPageAddress());
}

void TAppIndexDockForm::UpdateAppDirPath() {
  if (!FBrowserForm || FProject.IndexHtmlFilePath.isEmpty())
    return;
  TBrowserFormProperties &properties = FBrowserForm->Properties();
  properties.AppDirPath = ProjectFolder() + QLatin1Char('/');
  // Chosen when the browser is made: a page shown keeps the storage it started with.
  if (!FBrowserForm->BrowserExists())
    properties.StorageName = StorageName(ProjectFolder());
  if (!IsProjectTrusted())
    SetDesktopAllowed(false);
  else
    FRestrictedBar->Clear();
}

void TAppIndexDockForm::GoHomeActionExecute() {
  if (FBrowserForm && !FProject.IndexHtmlFilePath.isEmpty())
    OpenAddress(IndexPageAddress());
}

// By its absolute path the page would be read from outside the app's folder, without the page object.
QString TAppIndexDockForm::IndexPageAddress() const {
  return TAppFileResolver::AddressOfPath(QFileInfo(FProject.IndexHtmlFilePath).fileName());
}

// A browser that exists navigates, even while its tab is hidden; otherwise it opens the address once created.
void TAppIndexDockForm::OpenAddress(const QString &address) {
  FShownPageMessages.clear();
  SetDesktopAllowed(IsProjectTrusted());
  FBrowserForm->Navigate(address);
  FBrowserForm->InitializeBrowser();
}

} // namespace vantorel::ide
