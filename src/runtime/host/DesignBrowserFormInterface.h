#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace vantorel {

// The form for the IDE's own pages that talk to it through web messages (the AI chat page), as the IDE sees it
// across the module boundary. Its page object vkr has the one operation call(funcID, args); the form serves no
// files, has no bridge and leaves permissions and new windows to the engine.
class IDesignBrowserForm {
public:
  using TOnWebMessageReceived = std::function<void(const QString &messageJson)>;

  virtual ~IDesignBrowserForm() = default;

  virtual QWidget *AsWidget() = 0;
  // The address opened once the browser exists; a plain path opens that file.
  virtual void SetStartPageURL(const QString &address) = 0;
  // Creates the browser; it then opens the start page.
  virtual void InitializeBrowser() = 0;
  virtual void Navigate(const QString &address) = 0;
  // True once the browser exists and is shown; before that an address goes to the start page.
  virtual bool BrowserVisible() const = 0;
  // The address of the document shown, which is the one whose messages arrive; empty before the first page.
  virtual QString Address() const = 0;
  // Runs a script in the page without waiting for it; nothing before the browser exists.
  virtual void ExecuteScript(const QString &script) = 0;
  // The page's developer tools (F12, Ctrl+Shift+I) open only while this is true; false after creation.
  virtual bool AllowDebug() const = 0;
  virtual void SetAllowDebug(bool allow) = 0;

  // Posts a JSON text to the page's "message" listeners; a text that is not exactly one JSON value is dropped.
  void PostWebMessageAsJson(const QString &json);
  // Settles the page's call with this correlation id: resolved with the result on success, else rejected.
  void PostReply(const QString &uuid, bool success, const QString &resultJson);

  // Replaces the form's own handler, which gives the focus to the pane around the form's panel on a click.
  virtual void SetOnWebMessageReceived(TOnWebMessageReceived handler) = 0;

protected:
  virtual void PostWebMessageAsJsonImpl(const QString &json) = 0;
};

} // namespace vantorel
