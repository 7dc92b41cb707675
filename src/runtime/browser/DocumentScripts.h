#pragma once

#include <QString>

class QWebEngineScript;

namespace vantorel {

// The scripts the browser forms run at the start of every document, and what they say to the host.
class TDocumentScripts {
public:
  TDocumentScripts() = delete;

  // The text of a script resource, without its byte-order mark.
  static QString Read(const QString &resource);
  // A script run in the main world of every document, frames included, before the page's own scripts.
  static QWebEngineScript AtDocumentCreation(const QString &name, const QString &source);
  // window.chrome.webview over the web channel. With an app origin only the app's own documents get it; without
  // one every document does. The top document speaks for frames of the frame origin only (the form's own app
  // scheme; none when empty), never for another form's. Web requests go through the host only where it relays them.
  static QString Webview(const QString &appOrigin, const QString &frameOrigin, bool relayWebRequests);
  // Pieces of a document script, each line led by a carriage return.
  // Files dropped on a page are not opened by the browser.
  static QString DragAndDropGuard();
  // The click message, posted on every click.
  static QString ClickSignal();
};

} // namespace vantorel
