#pragma once

#include "runtime/host/BrowserFormProperties.h"

#include <QString>
#include <functional>

class QWidget;

namespace vantorel {

// The browser host form as its users see it across the module boundary: the runtime loads the module
// at run time and links no web engine, so what the engine does is virtual. The rules for what reaches the page
// are kept here, free of any engine, so that every form (a test's fake too) obeys the same ones.
class IBrowserForm {
public:
  using TOnWebMessageReceived = std::function<void(const QString &messageJson)>;
  using TOnDocumentTitleChanged = std::function<void(const QString &title)>;
  using TOnNavigationCompleted = std::function<void(bool success)>;
  using TOnPageObjectAnswer = std::function<void(bool present)>;
  using TOnAddressChanged = std::function<void(const QString &address)>;

  // What a page's document script posts on every click, so that the pane around the form takes the focus.
  static constexpr char ClickMessage[] = "vkr-webbrowser-clicked";
  static bool IsClickMessage(const QString &messageJson);

  virtual ~IBrowserForm() = default;

  // The form itself, for the host's layout and for lifetime guards.
  virtual QWidget *AsWidget() = 0;
  virtual TBrowserFormProperties &Properties() = 0;

  // Creates the browser; it then opens StartPageURL.
  virtual void InitializeBrowser() = 0;
  virtual void Navigate(const QString &address) = 0;
  // True once the browser exists and is shown; before that an address goes to StartPageURL.
  virtual bool BrowserVisible() const = 0;
  // True once InitializeBrowser has created the browser, shown or not: from then on InitializeBrowser does
  // nothing more, and an address must be navigated to.
  virtual bool BrowserExists() const = 0;
  // The page's zoom factor, 1.0 being 100 %.
  virtual double ZoomFactor() const = 0;
  virtual void SetZoomFactor(double factor) = 0;

  // The history of the browser, for the back and forward buttons of a tool bar.
  virtual bool CanGoBack() const = 0;
  virtual bool CanGoForward() const = 0;
  virtual void GoBack() = 0;
  virtual void GoForward() = 0;
  // The address of the document shown; empty before the first page.
  virtual QString Address() const = 0;
  // Called with the address whenever it changes (in-page navigation included) and whenever going back or forward
  // becomes possible or impossible, so a tool bar can follow both from one notice.
  virtual void SetOnAddressChanged(TOnAddressChanged handler) = 0;

  // Posts a JSON text to the page's "message" listeners. A text that is not exactly one valid JSON value is
  // dropped whole, as the page's own channel would take it, never half-delivered.
  void PostWebMessageAsJson(const QString &json);
  // Runs a script in the page without waiting for it.
  virtual void ExecuteScript(const QString &script) = 0;
  // Gives the keyboard focus to the browser.
  virtual void FocusBrowser() = 0;

  // Replaces the form's own handler of the page's web messages (the text is the message as JSON).
  virtual void SetOnWebMessageReceived(TOnWebMessageReceived handler) = 0;

  // The title of the document shown; empty before the first page.
  virtual QString DocumentTitle() const = 0;
  // Called whenever the document's title changes, with the new title.
  virtual void SetOnDocumentTitleChanged(TOnDocumentTitleChanged handler) = 0;
  // Called when the main frame has finished loading a page; false when the load failed.
  virtual void SetOnNavigationCompleted(TOnNavigationCompleted handler) = 0;
  // Asks the document whether it holds the page object vkr. Where no document can answer (no browser yet, an
  // error page, a renderer that is gone) the answer is false, possibly at once. Never called once the form is
  // destroyed.
  virtual void QueryPageObject(TOnPageObjectAnswer onAnswer) = 0;

protected:
  // The engine's delivery of a text PostWebMessageAsJson has checked.
  virtual void PostWebMessageAsJsonImpl(const QString &json) = 0;
};

} // namespace vantorel
