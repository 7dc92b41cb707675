#include "runtime/browser/BrowserForm.h"
#include "runtime/browser/AppRequestInterceptor.h"
#include "runtime/browser/AppSchemeHandler.h"
#include "runtime/browser/BrowserPage.h"
#include "runtime/browser/DocumentScripts.h"
#include "runtime/browser/PagePermissions.h"
#include "runtime/browser/PageRequestRelay.h"
#include "runtime/browser/StorageProfiles.h"
#include "runtime/browser/WebEngineEnvironment.h"
#include "runtime/browser/WebMessageTransport.h"
#include "ui/PanelFocus.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QProgressBar>
#include <QWebChannel>
#include <QWebEngineHistory>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace vantorel {

TBrowserForm::TBrowserForm(QWidget *parent) : TBrowserHostWidget(parent) {
  FProperties.AppDirPath = QCoreApplication::applicationDirPath() + QLatin1Char('/');
  resize(658, 484);
}

TBrowserForm::~TBrowserForm() {
  FDestroying = true; // the page's last callbacks come while it is freed below
  if (!FSchemeKey.isEmpty())
    TWebEngineEnvironment::SchemeHandler()->Unregister(FSchemeKey);
  CloseDevTools();
  delete FBrowserWindow; // before its page
  delete FBrowser;
  if (FProfile)
    TStorageProfiles::Release(FProfile);
}

QWebEnginePage *TBrowserForm::Browser() const { return FBrowser; }

void TBrowserForm::InitializeBrowser() {
  if (FBrowser)
    return;
  if (TWebEngineEnvironment::ShowInitializationError())
    return;
  FProfile = TStorageProfiles::Acquire(FProperties.StorageName);
  FBrowser = new TBrowserPage(FProfile, this);
  FBrowserWindow = PlaceBrowserWindow(FBrowser);
  BrowserAfterCreated();
}

void TBrowserForm::BrowserAfterCreated() {
  if (FProperties.HandleRequests) {
    FSchemeKey = TWebEngineEnvironment::SchemeHandler()->Register(&FResolver);
    FInterceptor = new TAppRequestInterceptor(FSchemeKey, &FResolver, this);
    FBrowser->setUrlRequestInterceptor(FInterceptor);
    FBrowser->Resolver = &FResolver;
    FBrowser->SchemeKey = FSchemeKey;
  }
  if (FBrowserWindow->focusPolicy() != Qt::NoFocus)
    FBrowserWindow->setFocus();
  ApplySettings();
  ConnectBrowserEvents();
  FTransport = new TWebMessageTransport(this);
  if (ServesPageObject())
    FRequestRelay = new TPageRequestRelay(this);
  InstallDocumentScript();
  FTransport->OnMessage = [this](const QString &messageJson) {
    // The page script gives the transport to the app's own documents only; a document that got hold of it
    // anyway is turned away here by its address.
    if (!PageIsTrustedByTheHost())
      return;
    if (FRequestRelay && TPageRequestRelay::IsRequest(messageJson)) {
      const auto answer = [this](const QString &answerJson) { PostWebMessageAsJson(answerJson); };
      // A restricted page's document script makes its own requests; one that asks the host anyway is refused.
      if (RelaysWebRequests())
        FRequestRelay->Perform(messageJson, answer);
      else
        TPageRequestRelay::Refuse(messageJson, answer);
      return;
    }
    if (FOnWebMessageReceived)
      FOnWebMessageReceived(messageJson);
    else
      BrowserWebMessageReceived(messageJson);
  };
  FChannel = new QWebChannel(this);
  FChannel->registerObject(QStringLiteral("vkrBridge"), FTransport);
  FBrowser->setWebChannel(FChannel);
  if (!FProperties.StartPageURL.isEmpty())
    Navigate(FProperties.StartPageURL);
}

bool TBrowserForm::ServesPageObject() const { return FProperties.WithExternal && !FSchemeKey.isEmpty(); }

QString TBrowserForm::AppOrigin() const { return ServesPageObject() ? SchemeOrigin() : QString(); }

QString TBrowserForm::SchemeOrigin() const {
  return FSchemeKey.isEmpty() ? QString()
                              : QLatin1String(TWebEngineEnvironment::AppScheme) + QStringLiteral("://") + FSchemeKey;
}

bool TBrowserForm::IsAppDocument(const QUrl &url) const {
  if (url.scheme() == QLatin1String("file") && url.host().isEmpty())
    return FResolver.IsAppDocument(url.toString(QUrl::FullyEncoded));
  return url.scheme() == QLatin1String(TWebEngineEnvironment::AppScheme) && url.host() == FSchemeKey &&
         FResolver.IsAppDocument(TAppSchemeHandler::FileAddress(url));
}

bool TBrowserForm::PageIsTrustedByTheHost() const { return !ServesPageObject() || ShowsAppDocument(); }

// Asked for every message: the answer is kept for the address and folder last asked about.
bool TBrowserForm::ShowsAppDocument() const {
  const QUrl url = FBrowser ? FBrowser->url() : QUrl();
  if (url != FCheckedDocument || FProperties.AppDirPath != FCheckedAppDirPath) {
    FCheckedDocument = url;
    FCheckedAppDirPath = FProperties.AppDirPath;
    FCheckedIsAppDocument = IsAppDocument(url);
  }
  return FCheckedIsAppDocument;
}

QString TBrowserForm::BuildDocumentScript() const {
  const QChar cr(13);
  QString script;
  // The page object lives where the page script set up the web view: in the app's own documents.
  if (ServesPageObject())
    script += cr + QStringLiteral("if (window.chrome && window.chrome.webview) {\n") +
              TDocumentScripts::Read(QStringLiteral(":/VKR_SHARED_JAVASCRIPT")) + QStringLiteral("\n}");
  script += TDocumentScripts::DragAndDropGuard();
  if (FProperties.IsRuntime && !FProperties.WebviewJavascript.trimmed().isEmpty())
    script += cr + FProperties.WebviewJavascript;
  if (!FProperties.IsRuntime)
    script += TDocumentScripts::ClickSignal();
  return script;
}

bool TBrowserForm::RelaysWebRequests() const { return FRequestRelay && !FProperties.Restricted; }

// Again whenever the host's relay is switched on or off, for the documents that begin from then on.
void TBrowserForm::InstallDocumentScript() {
  QWebEngineScriptCollection &scripts = FBrowser->scripts();
  for (const QString &name : {QStringLiteral("vkr-webview"), QStringLiteral("vkr-document")})
    for (const QWebEngineScript &script : scripts.find(name))
      scripts.remove(script);
  FScriptsRelayWebRequests = RelaysWebRequests();
  // Only the app's own documents send web requests the host relays.
  scripts.insert(TDocumentScripts::AtDocumentCreation(
      QStringLiteral("vkr-webview"), TDocumentScripts::Webview(AppOrigin(), SchemeOrigin(), FScriptsRelayWebRequests)));
  // Not in the frame that starts a "file:" page's workers: the app's own script would run a second time there.
  const QString header = SchemeOrigin().isEmpty() ? QString()
                                                  : QStringLiteral("// ==UserScript==\n// @exclude %1/\n"
                                                                   "// ==/UserScript==\n")
                                                        .arg(SchemeOrigin());
  scripts.insert(TDocumentScripts::AtDocumentCreation(QStringLiteral("vkr-document"), header + BuildDocumentScript()));
}

void TBrowserForm::MainFrameNavigationStarts(const QUrl &url) {
  if (FScriptsRelayWebRequests != RelaysWebRequests())
    InstallDocumentScript();
  FForeignFrameShown = false;
  SetClipboardAccess(url);
}

void TBrowserForm::ForeignFrameRequested() {
  FForeignFrameShown = true;
  SetClipboardAccess(QUrl());
}

void TBrowserForm::ApplySettings() {
  QWebEngineSettings *settings = FBrowser->settings();
  settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
  settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, true);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
  // A right click on the page is the page's: without its menu nothing shows, and the click never reaches the
  // widgets around the browser (in the IDE, the documents' tab menu).
  FBrowserWindow->setContextMenuPolicy(FProperties.AllowContextMenu ? Qt::CustomContextMenu : Qt::PreventContextMenu);
}

void TBrowserForm::ConnectBrowserEvents() {
  connect(FBrowser, &QWebEnginePage::loadStarted, ProgressBar(), &QWidget::show);
  connect(FBrowser, &QWebEnginePage::loadStarted, this, [this] { FRendererGone = false; });
  connect(FBrowser, &QWebEnginePage::loadFinished, this, &TBrowserForm::BrowserNavigationCompleted);
  connect(FBrowser, &QWebEnginePage::titleChanged, this, [this](const QString &title) {
    if (FOnDocumentTitleChanged)
      FOnDocumentTitleChanged(title);
  });
  // The address changes before or after the history knows the new entry, depending on the kind of navigation.
  connect(FBrowser, &QWebEnginePage::urlChanged, this, &TBrowserForm::BrowserHistoryChanged);
  connect(FBrowser->action(QWebEnginePage::Back), &QAction::changed, this, &TBrowserForm::BrowserHistoryChanged);
  connect(FBrowser->action(QWebEnginePage::Forward), &QAction::changed, this, &TBrowserForm::BrowserHistoryChanged);
  connect(FBrowser, &QWebEnginePage::renderProcessTerminated, this, &TBrowserForm::BrowserProcessFailed);
  connect(FBrowser, &QWebEnginePage::newWindowRequested, this, &TBrowserForm::BrowserNewWindowRequested);
  TPagePermissions::Answer(FBrowser, [this](const QUrl &origin) { return IsOwnOrigin(origin); });
  FBrowser->RefuseScriptDialog = [this](const QString &dialog) { return RefusedAsRestricted(dialog); };
  // The clipboard follows the document in the main frame, set for each navigation as it begins (the engine reports
  // the new address only once the document may already run) and again when the address changes.
  FBrowser->OnMainFrameNavigation = [this](const QUrl &url) { MainFrameNavigationStarts(url); };
  // A blank or "srcdoc" frame, and a blob, are of the document that made them.
  FBrowser->OnFrameNavigation = [this](const QUrl &url) {
    if (!IsAppDocument(url) && url.scheme() != QLatin1String("about") && url.scheme() != QLatin1String("blob"))
      ForeignFrameRequested();
  };
  connect(FBrowser, &QWebEnginePage::urlChanged, this, [this](const QUrl &url) { SetClipboardAccess(url); });
  connect(FBrowserWindow, &QWidget::customContextMenuRequested, this, &TBrowserForm::ShowContextMenu);
}

void TBrowserForm::Navigate(const QString &address) {
  // The IDE names its own pages by plain paths, which may hold what an address reads as its syntax.
  const QUrl url(address.startsWith(QLatin1Char('/')) ? TAppFileResolver::AddressOfPath(address) : address);
  // An app file goes straight in as content: a navigation begun and then turned away would start a renderer
  // process for nothing, which costs the start page time and memory.
  if (!FBrowser) {
    FProperties.StartPageURL = address;
    return;
  }
  MainFrameNavigationStarts(url);
  if (!FBrowser->OpenAppFile(url))
    FBrowser->load(url);
}

bool TBrowserForm::BrowserVisible() const { return FBrowserWindow && FBrowserWindow->isVisible(); }

double TBrowserForm::ZoomFactor() const { return FBrowser ? FBrowser->zoomFactor() : 1.0; }

void TBrowserForm::SetZoomFactor(double factor) {
  if (FBrowser)
    FBrowser->setZoomFactor(factor);
}

void TBrowserForm::PostWebMessageAsJsonImpl(const QString &json) {
  // What the bridge says is for the app's own documents only.
  if (FTransport && PageIsTrustedByTheHost())
    FTransport->Send(json);
}

bool TBrowserForm::CanGoBack() const { return FBrowser && FBrowser->history()->canGoBack(); }

bool TBrowserForm::CanGoForward() const { return FBrowser && FBrowser->history()->canGoForward(); }

void TBrowserForm::GoBack() {
  if (FBrowser)
    FBrowser->triggerAction(QWebEnginePage::Back);
}

void TBrowserForm::GoForward() {
  if (FBrowser)
    FBrowser->triggerAction(QWebEnginePage::Forward);
}

QString TBrowserForm::Address() const { return FBrowser ? FBrowser->url().toString(QUrl::FullyEncoded) : QString(); }

void TBrowserForm::SetOnAddressChanged(TOnAddressChanged handler) { FOnAddressChanged = std::move(handler); }

void TBrowserForm::BrowserHistoryChanged() {
  const QString address = Address();
  const bool back = CanGoBack(), forward = CanGoForward();
  if (FDestroying || (address == FNoticedAddress && back == FNoticedBack && forward == FNoticedForward))
    return;
  FNoticedAddress = address;
  FNoticedBack = back;
  FNoticedForward = forward;
  if (FOnAddressChanged)
    FOnAddressChanged(address);
}

void TBrowserForm::ExecuteScript(const QString &script) {
  if (FBrowser && PageIsTrustedByTheHost())
    FBrowser->runJavaScript(script);
}

void TBrowserForm::FocusBrowser() {
  if (FBrowserWindow)
    FBrowserWindow->setFocus();
}

void TBrowserForm::SetOnWebMessageReceived(TOnWebMessageReceived handler) {
  FOnWebMessageReceived = std::move(handler);
}

QString TBrowserForm::DocumentTitle() const { return FBrowser ? FBrowser->title() : QString(); }

void TBrowserForm::SetOnDocumentTitleChanged(TOnDocumentTitleChanged handler) {
  FOnDocumentTitleChanged = std::move(handler);
}

void TBrowserForm::SetOnNavigationCompleted(TOnNavigationCompleted handler) {
  FOnNavigationCompleted = std::move(handler);
}

void TBrowserForm::BrowserNavigationCompleted(bool success) {
  ProgressBar()->hide();
  if (FOnNavigationCompleted)
    FOnNavigationCompleted(success);
}

// The engine's error page runs the document script too, but holds no page of the app.
void TBrowserForm::QueryPageObject(TOnPageObjectAnswer onAnswer) {
  // Scripts given to a renderer that is gone never report back. A page object in a document from elsewhere is
  // none of the app's: it can hold no close.
  if (!FBrowser || FRendererGone || !PageIsTrustedByTheHost()) {
    onAnswer(false);
    return;
  }
  const int query = ++FPageObjectQueryCount;
  FPageObjectQueries.emplace(query, std::move(onAnswer));
  FBrowser->runJavaScript(QStringLiteral("typeof window.vkr === 'object' && location.protocol !== 'chrome-error:'"),
                          [this, query](const QVariant &present) {
                            if (FDestroying)
                              return;
                            const auto waiting = FPageObjectQueries.find(query);
                            if (waiting == FPageObjectQueries.end())
                              return;
                            TOnPageObjectAnswer answer = std::move(waiting->second);
                            FPageObjectQueries.erase(waiting);
                            answer(present.toBool());
                          });
}

// A renderer that is gone answers nothing more: what waits for it gets "no page object".
void TBrowserForm::BrowserProcessFailed() {
  FRendererGone = true;
  std::map<int, TOnPageObjectAnswer> waiting;
  waiting.swap(FPageObjectQueries);
  for (auto &query : waiting)
    query.second(false);
}

void TBrowserForm::BrowserWebMessageReceived(const QString &messageJson) {
  if (FProperties.IsRuntime)
    return;
  if (IsClickMessage(messageJson))
    TPanelFocus::TakeOnClick(parentWidget(), this);
}

// Leaving a request unadopted opens no window.
void TBrowserForm::BrowserNewWindowRequested(QWebEngineNewWindowRequest &request) {
  const QUrl address = request.requestedUrl();
  const bool web = address.scheme() == QLatin1String("http") || address.scheme() == QLatin1String("https");
  // Where a page object is served, only the app's own documents open windows, and only on the app's own files or
  // the web: a window from elsewhere would outlive its page, and a local file would get the page object.
  if (!PageIsTrustedByTheHost() || (ServesPageObject() && !(web || IsAppDocument(address))) ||
      RefusedAsRestricted(QStringLiteral("window.open()")))
    return;
  if (FProperties.IsRuntime && !web) {
    // A new process of this app opens it, which the host starts.
    if (FProperties.OpenNewWindow)
      FProperties.OpenNewWindow(address.scheme() == QLatin1String("file") ? address.toString(QUrl::FullyEncoded)
                                                                          : TAppSchemeHandler::FileAddress(address));
    return;
  }
  // The window goes with the form, and its page's requests through the form's interceptor: a file from outside the
  // app must not take the app's origin there, where frames of the app's pages would be within its reach.
  auto *window = new QWebEngineView(this);
  window->setWindowFlag(Qt::Window);
  window->setAttribute(Qt::WA_DeleteOnClose);
  auto *page = new QWebEnginePage(FBrowser->profile(), window);
  // The engine turns away a page's first load from the web when its opener is a local document, as the app's own
  // pages are, unless local content may reach the web: it showed an error page.
  page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
  window->setPage(page);
  connect(page, &QWebEnginePage::windowCloseRequested, window, &QWidget::close);
  request.openIn(page);
  // Taken by the page the request opened, which began its first load without it: the app's own files go there by
  // their address in the app scheme.
  if (FInterceptor)
    page->setUrlRequestInterceptor(FInterceptor);
  if (!FSchemeKey.isEmpty() && address.scheme() == QLatin1String("file") && IsAppDocument(address))
    page->load(TAppSchemeHandler::SchemeUrl(FSchemeKey, address));
  window->resize(size());
  window->show();
}

// Local files are the app's own here: the interceptor moves any other to a host of its own in the app scheme.
bool TBrowserForm::IsOwnOrigin(const QUrl &origin) const {
  if (FProperties.Restricted)
    return false;
  if (origin.scheme() == QLatin1String("file"))
    return origin.host().isEmpty();
  return !FSchemeKey.isEmpty() && origin.scheme() == QLatin1String(TWebEngineEnvironment::AppScheme) &&
         origin.host() == FSchemeKey;
}

bool TBrowserForm::RefusedAsRestricted(const QString &what) {
  if (!FProperties.Restricted)
    return false;
  if (FProperties.OnRestrictedRequest)
    FProperties.OnRestrictedRequest(what);
  return true;
}

// The clipboard is a setting of the whole page, frames included: open only to the app's own document in the main
// frame, and closed to it for good once it shows a frame from elsewhere, which would share it.
void TBrowserForm::SetClipboardAccess(const QUrl &document) {
  const bool allowed = !FProperties.Restricted && !FForeignFrameShown && IsAppDocument(document);
  QWebEngineSettings *settings = FBrowser->settings();
  settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, allowed);
  settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, allowed);
}

void TBrowserForm::ShowContextMenu(const QPoint &position) {
  QMenu *menu = FBrowserWindow->createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  QAction *inspect = FBrowser->action(QWebEnginePage::InspectElement);
  menu->removeAction(inspect);
  if (FProperties.AllowDebug)
    menu->addAction(inspect->text(), this, [this] {
      OpenDevTools(FBrowser);
      FBrowser->triggerAction(QWebEnginePage::InspectElement);
    });
  menu->popup(FBrowserWindow->mapToGlobal(position));
}

bool TBrowserForm::FilterBrowserInput(QEvent *event) {
  if (!FProperties.AllowZoom && IsZoomEvent(event))
    return true;
  return FProperties.AllowDebug && HandleDebugKey(event);
}

// The browser's own keys, given only to apps that allow debugging: developer tools and reload.
bool TBrowserForm::HandleDebugKey(QEvent *event) {
  if (event->type() != QEvent::KeyPress)
    return false;
  if (IsDevToolsKey(event)) {
    OpenDevTools(FBrowser);
    return true;
  }
  const QKeyCombination key = static_cast<QKeyEvent *>(event)->keyCombination();
  if (key == QKeyCombination(Qt::Key_F5) || key == QKeyCombination(Qt::ControlModifier, Qt::Key_R)) {
    FBrowser->triggerAction(QWebEnginePage::Reload);
    return true;
  }
  return false;
}

} // namespace vantorel
