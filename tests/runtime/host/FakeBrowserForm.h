/*
 * Implements IBrowserForm without an engine for tests. Commands are recorded in public fields
 * (navigated addresses, scripts, posted JSON, and counts of focus, back, forward and
 * initialization), and queries answer from fields the test sets, such as Visible, Zoom, Title or
 * CurrentAddress. Handlers given to the SetOn methods are kept so a test can call them as the
 * browser would. Exists stays false until InitializeBrowser runs. Posting is overridden only
 * through PostWebMessageAsJsonImpl, so text reaches Posted only after the interface's
 * PostWebMessageAsJson accepts it, as the interface test checks.
 */
#pragma once

#include "runtime/host/BrowserFormInterface.h"

#include <QStringList>
#include <QWidget>

namespace vantorel::test {

// A browser form without a browser: it records what the bridge posts and runs.
class TFakeBrowserForm : public QWidget, public IBrowserForm {
public:
  QStringList Posted;
  QStringList Scripts;
  int FocusCount = 0;
  QStringList Navigated;
  int InitializeCount = 0;
  bool Exists = false; // InitializeBrowser creates the browser
  bool Visible = false;
  double Zoom = 1.0;
  QString Title;
  bool HasPageObject = true;
  int PageObjectQueries = 0;
  TOnWebMessageReceived OnWebMessageReceived;
  TOnDocumentTitleChanged OnDocumentTitleChanged;
  TOnNavigationCompleted OnNavigationCompleted;
  bool Back = false;
  bool Forward = false;
  int BackCount = 0;
  int ForwardCount = 0;
  QString CurrentAddress;
  TOnAddressChanged OnAddressChanged;

  QWidget *AsWidget() override { return this; }
  TBrowserFormProperties &Properties() override { return FProperties; }
  void InitializeBrowser() override {
    ++InitializeCount;
    Exists = true;
  }
  void Navigate(const QString &address) override { Navigated << address; }
  bool BrowserVisible() const override { return Visible; }
  bool BrowserExists() const override { return Exists; }
  double ZoomFactor() const override { return Zoom; }
  void SetZoomFactor(double factor) override { Zoom = factor; }
  bool CanGoBack() const override { return Back; }
  bool CanGoForward() const override { return Forward; }
  void GoBack() override { ++BackCount; }
  void GoForward() override { ++ForwardCount; }
  QString Address() const override { return CurrentAddress; }
  void SetOnAddressChanged(TOnAddressChanged handler) override { OnAddressChanged = std::move(handler); }
  void ExecuteScript(const QString &script) override { Scripts << script; }
  void FocusBrowser() override { ++FocusCount; }
  void SetOnWebMessageReceived(TOnWebMessageReceived handler) override { OnWebMessageReceived = std::move(handler); }
  QString DocumentTitle() const override { return Title; }
  void SetOnDocumentTitleChanged(TOnDocumentTitleChanged handler) override {
    OnDocumentTitleChanged = std::move(handler);
  }
  void SetOnNavigationCompleted(TOnNavigationCompleted handler) override { OnNavigationCompleted = std::move(handler); }
  // Answers at once, inside the call, with HasPageObject, and counts each query so a test can see
  // how often the page object was asked for.
  void QueryPageObject(TOnPageObjectAnswer onAnswer) override {
    ++PageObjectQueries;
    onAnswer(HasPageObject);
  }

protected:
  void PostWebMessageAsJsonImpl(const QString &json) override { Posted << json; }

private:
  TBrowserFormProperties FProperties;
};

} // namespace vantorel::test
