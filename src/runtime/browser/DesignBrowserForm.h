#pragma once

#include "runtime/browser/BrowserHostWidget.h"
#include "runtime/host/DesignBrowserFormInterface.h"

class QWebEnginePage;
class QWebEngineView;

namespace vantorel {

class TWebMessageTransport;

// A borderless form with one browser for an IDE page that talks to the IDE through web messages: the page
// object with its one operation call, files dropped on the page blocked, a click reported, no zoom, and the
// developer tools only when allowed. It serves no files and has no bridge; permissions and new windows are the
// engine's own business.
class TDesignBrowserForm : public TBrowserHostWidget, public IDesignBrowserForm {
  Q_OBJECT

public:
  explicit TDesignBrowserForm(QWidget *parent = nullptr);
  ~TDesignBrowserForm() override;

  QWidget *AsWidget() override { return this; }
  void SetStartPageURL(const QString &address) override { FStartPageURL = address; }
  void InitializeBrowser() override;
  void Navigate(const QString &address) override;
  bool BrowserVisible() const override;
  QString Address() const override;
  void ExecuteScript(const QString &script) override;
  bool AllowDebug() const override { return FAllowDebug; }
  void SetAllowDebug(bool allow) override { FAllowDebug = allow; }
  void SetOnWebMessageReceived(TOnWebMessageReceived handler) override;

protected:
  bool FilterBrowserInput(QEvent *event) override;
  void PostWebMessageAsJsonImpl(const QString &json) override;

private:
  void BrowserAfterCreated();
  static QString BuildDocumentScript();
  void ConnectTransport();
  void BrowserWebMessageReceived(const QString &messageJson);

  QString FStartPageURL;
  bool FAllowDebug = false;
  QWebEngineView *FBrowserWindow = nullptr;
  QWebEnginePage *FBrowser = nullptr;
  TWebMessageTransport *FTransport = nullptr;
  TOnWebMessageReceived FOnWebMessageReceived;
};

} // namespace vantorel
