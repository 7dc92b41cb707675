#pragma once

#include "runtime/browser/BrowserHostWidget.h"
#include "runtime/host/AppFileResolver.h"
#include "runtime/host/BrowserFormInterface.h"

#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>
#include <map>

class QWebChannel;
class QWebEngineNewWindowRequest;
class QWebEngineView;

namespace vantorel {

class TAppRequestInterceptor;
class TBrowserPage;
class TPageRequestRelay;
class TWebMessageTransport;

// A borderless form that hosts one browser: its settings, the script that runs in every document, the
// app's files for "file:///" addresses, new windows, permissions and a thin busy bar while a page loads.
class TBrowserForm : public TBrowserHostWidget, public IBrowserForm {
  Q_OBJECT

public:
  explicit TBrowserForm(QWidget *parent = nullptr);
  ~TBrowserForm() override;

  QWidget *AsWidget() override { return this; }
  TBrowserFormProperties &Properties() override { return FProperties; }
  void InitializeBrowser() override;
  void Navigate(const QString &address) override;
  bool BrowserVisible() const override;
  bool BrowserExists() const override { return FBrowser != nullptr; }
  double ZoomFactor() const override;
  void SetZoomFactor(double factor) override;
  bool CanGoBack() const override;
  bool CanGoForward() const override;
  void GoBack() override;
  void GoForward() override;
  QString Address() const override;
  void SetOnAddressChanged(TOnAddressChanged handler) override;
  void ExecuteScript(const QString &script) override;
  void FocusBrowser() override;
  void SetOnWebMessageReceived(TOnWebMessageReceived handler) override;
  QString DocumentTitle() const override;
  void SetOnDocumentTitleChanged(TOnDocumentTitleChanged handler) override;
  void SetOnNavigationCompleted(TOnNavigationCompleted handler) override;
  void QueryPageObject(TOnPageObjectAnswer onAnswer) override;

  // The browser; nullptr until InitializeBrowser created it.
  QWebEnginePage *Browser() const;

protected:
  bool FilterBrowserInput(QEvent *event) override;
  void PostWebMessageAsJsonImpl(const QString &json) override;

private:
  void BrowserAfterCreated();
  // The page object and its transport exist only where the form serves the app's own files.
  bool ServesPageObject() const;
  // "vkrapp://<key>", the origin of the app's own documents in frames; empty without a page object.
  QString AppOrigin() const;
  // "vkrapp://<key>", the origin of the form's own files in frames; empty when the form serves no files.
  QString SchemeOrigin() const;
  bool IsAppDocument(const QUrl &url) const;
  // Whether the main frame shows one of the app's own documents.
  bool ShowsAppDocument() const;
  // The one rule for what the host says to or takes from the page (messages, scripts, windows it opens): where a
  // page object is served, only while the main frame shows one of the app's own documents.
  bool PageIsTrustedByTheHost() const;
  QString BuildDocumentScript() const;
  void ApplySettings();
  void InstallDocumentScript();
  void ConnectBrowserEvents();
  void BrowserWebMessageReceived(const QString &messageJson);
  void BrowserNavigationCompleted(bool success);
  void BrowserProcessFailed();
  void BrowserHistoryChanged();
  void BrowserNewWindowRequested(QWebEngineNewWindowRequest &request);
  // The origins that get every permission: the app's own documents (in the IDE's page panes, its own local pages),
  // none in a restricted form. Every other origin gets what a browser gives any page.
  bool IsOwnOrigin(const QUrl &origin) const;
  void SetClipboardAccess(const QUrl &document);
  bool RelaysWebRequests() const;
  void MainFrameNavigationStarts(const QUrl &url);
  void ForeignFrameRequested();
  // Whether the page is restricted, so what it asked for (a dialog, a window) is answered here without the user;
  // the host is told what it was.
  bool RefusedAsRestricted(const QString &what);
  void ShowContextMenu(const QPoint &position);
  bool HandleDebugKey(QEvent *event);

  TBrowserFormProperties FProperties;
  TAppFileResolver FResolver{FProperties};
  QWebEngineView *FBrowserWindow = nullptr;
  TBrowserPage *FBrowser = nullptr;
  QWebEngineProfile *FProfile = nullptr; // the storage FBrowser was made with, held until the form goes
  TWebMessageTransport *FTransport = nullptr;
  TPageRequestRelay *FRequestRelay = nullptr; // the web requests of the app's own pages
  QWebChannel *FChannel = nullptr;
  TAppRequestInterceptor *FInterceptor = nullptr;
  QString FSchemeKey;
  mutable QUrl FCheckedDocument;
  mutable QString FCheckedAppDirPath;
  mutable bool FCheckedIsAppDocument = false;
  TOnWebMessageReceived FOnWebMessageReceived;
  TOnDocumentTitleChanged FOnDocumentTitleChanged;
  TOnNavigationCompleted FOnNavigationCompleted;
  TOnAddressChanged FOnAddressChanged;
  // What the last address notice told, so that the engine's several signals for one step give one notice.
  QString FNoticedAddress;
  bool FNoticedBack = false;
  bool FNoticedForward = false;
  // Page-object questions waiting for the document; answered false when its renderer goes.
  std::map<int, TOnPageObjectAnswer> FPageObjectQueries;
  int FPageObjectQueryCount = 0;
  bool FScriptsRelayWebRequests = false; // what the installed document script was told
  bool FForeignFrameShown = false;       // by the main frame's document, since it began
  bool FDestroying = false;
  bool FRendererGone = false; // until the next load starts a renderer again
};

} // namespace vantorel
