#pragma once

#include "runtime/host/AppFiles.h"

#include <QString>
#include <functional>

namespace vantorel {

// What the host of a browser form sets before it calls InitializeBrowser.
struct TBrowserFormProperties {
  const IAppFiles *ExeZip = nullptr; // the open app archive (runtime only); owned by the host
  bool IsRuntime = false;            // true only in a compiled app
  // A compiled app's window on one of its own files ("file:///..."): a new process of the app, which the host
  // starts; none when unset.
  std::function<void(const QString &address)> OpenNewWindow;
  bool WithExternal = false;     // inject the page object vkr
  QString AppDirName;            // the app's folder name inside the archive
  QString AppDirPath;            // base folder for "file:///" requests, ends in "/"
  bool AllowDebug = false;       // developer tools and the browser's own keys
  bool AllowZoom = false;        // pinch zoom and zoom keys
  QString WebviewJavascript;     // the app's extra page script (runtime only)
  bool AllowContextMenu = false; // the browser's default context menu
  QString StartPageURL;          // opened once the browser exists
  bool HandleRequests = false;   // answer "file:///" requests from the archive and the folders
  // An untrusted project's preview, no more powerful than a page from the web: only the regular files of AppDirPath
  // with one link each (no absolute paths, no links leading out of it), no web requests made by the host, no
  // permission and no clipboard; and nothing it does opens a window or asks the user. Its script dialogs are answered
  // as by a user who dismissed them (the page is left when the user navigates away) and it opens no new window; each
  // dialog and window asked for is told to OnRestrictedRequest ("alert()", "window.open()").
  bool Restricted = false;
  std::function<void(const QString &what)> OnRestrictedRequest;
  // The web storage (local storage, databases, cookies, cache) of the form's pages: empty for the program's own;
  // otherwise one of its own, kept across starts under that name (letters and digits only) beside the program's.
  QString StorageName;
};

} // namespace vantorel
