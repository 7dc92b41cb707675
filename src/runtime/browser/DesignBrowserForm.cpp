#include "runtime/browser/DesignBrowserForm.h"
#include "runtime/browser/DocumentScripts.h"
#include "runtime/browser/WebEngineEnvironment.h"
#include "runtime/browser/WebMessageTransport.h"
#include "runtime/host/AppFileResolver.h"
#include "runtime/host/BrowserFormInterface.h"
#include "ui/PanelFocus.h"

#include <QProgressBar>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace vantorel {

TDesignBrowserForm::TDesignBrowserForm(QWidget *parent) : TBrowserHostWidget(parent) {}

TDesignBrowserForm::~TDesignBrowserForm() {
  CloseDevTools();
  delete FBrowserWindow; // before its page
  delete FBrowser;
}

void TDesignBrowserForm::InitializeBrowser() {
  if (FBrowser || TWebEngineEnvironment::ShowInitializationError())
    return;
  FBrowser = new QWebEnginePage(TWebEngineEnvironment::Profile(), this);
  FBrowserWindow = PlaceBrowserWindow(FBrowser);
  BrowserAfterCreated();
}

void TDesignBrowserForm::BrowserAfterCreated() {
  QWebEngineScriptCollection &scripts = FBrowser->scripts();
  scripts.insert(TDocumentScripts::AtDocumentCreation(QStringLiteral("vkr-webview"),
                                                      TDocumentScripts::Webview(QString(), QString(), false)));
  scripts.insert(TDocumentScripts::AtDocumentCreation(QStringLiteral("vkr-design"), BuildDocumentScript()));
  if (FBrowserWindow->focusPolicy() != Qt::NoFocus)
    FBrowserWindow->setFocus();
  FBrowser->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
  FBrowser->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, true);
  FBrowserWindow->setContextMenuPolicy(Qt::NoContextMenu);
  // Only the first page shows the busy bar.
  connect(FBrowser, &QWebEnginePage::loadFinished, ProgressBar(), &QWidget::hide);
  ConnectTransport();
  if (!FStartPageURL.isEmpty())
    Navigate(FStartPageURL);
}

QString TDesignBrowserForm::BuildDocumentScript() {
  return QChar(13) + TDocumentScripts::Read(QStringLiteral(":/VKR_DESIGN_JAVASCRIPT")) +
         TDocumentScripts::DragAndDropGuard() + TDocumentScripts::ClickSignal();
}

void TDesignBrowserForm::ConnectTransport() {
  FTransport = new TWebMessageTransport(this);
  FTransport->OnMessage = [this](const QString &messageJson) {
    if (FOnWebMessageReceived)
      FOnWebMessageReceived(messageJson);
    else
      BrowserWebMessageReceived(messageJson);
  };
  auto *channel = new QWebChannel(this);
  channel->registerObject(QStringLiteral("vkrBridge"), FTransport);
  FBrowser->setWebChannel(channel);
}

void TDesignBrowserForm::Navigate(const QString &address) {
  // The IDE names its own pages by plain paths, which may hold what an address reads as its syntax.
  const QString target = address.startsWith(QLatin1Char('/')) ? TAppFileResolver::AddressOfPath(address) : address;
  if (FBrowser)
    FBrowser->load(QUrl(target));
  else
    FStartPageURL = address;
}

bool TDesignBrowserForm::BrowserVisible() const { return FBrowserWindow && FBrowserWindow->isVisible(); }

QString TDesignBrowserForm::Address() const {
  return FBrowser ? FBrowser->url().toString(QUrl::FullyEncoded) : QString();
}

void TDesignBrowserForm::ExecuteScript(const QString &script) {
  if (FBrowser)
    FBrowser->runJavaScript(script);
}

void TDesignBrowserForm::SetOnWebMessageReceived(TOnWebMessageReceived handler) {
  FOnWebMessageReceived = std::move(handler);
}

// An IDE page is laid out for its pane: its zoom stays as it is. Ctrl with the wheel and pinching zoom a page in this
// engine (Ctrl with plus or minus does not); the keys stay the page's, but for the developer tools' when allowed.
bool TDesignBrowserForm::FilterBrowserInput(QEvent *event) {
  if (IsZoomEvent(event))
    return true;
  if (!FAllowDebug || !IsDevToolsKey(event))
    return false;
  OpenDevTools(FBrowser);
  return true;
}

void TDesignBrowserForm::PostWebMessageAsJsonImpl(const QString &json) {
  if (FTransport)
    FTransport->Send(json);
}

// The form sits on a panel of the pane: the pane takes the focus, unless the click put it into the page.
void TDesignBrowserForm::BrowserWebMessageReceived(const QString &messageJson) {
  QWidget *panel = parentWidget();
  if (IBrowserForm::IsClickMessage(messageJson) && panel)
    TPanelFocus::TakeOnClick(panel->parentWidget(), this);
}

} // namespace vantorel
