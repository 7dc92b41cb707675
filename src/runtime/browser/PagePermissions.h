#pragma once

#include <functional>

class QUrl;
class QWebEnginePage;
class QWebEngineProfile;

namespace vantorel {

// Answers what pages ask the engine for (notifications, media, location, the clipboard, protocol handlers, local
// folders): granted to the origins the host calls its own, denied to every other, as a browser's user would who
// was never asked. The one place that knows which of the engine's permission interfaces this Qt version has.
class TPagePermissions {
public:
  using TIsOwnOrigin = std::function<bool(const QUrl &origin)>;

  // Every request is put to the page's host afresh: an answer kept by the engine would hold for another form's
  // documents, or for a later run whose own origins differ.
  static void PrepareProfile(QWebEngineProfile *profile);
  // Answers page's requests for as long as page lives.
  static void Answer(QWebEnginePage *page, TIsOwnOrigin isOwnOrigin);
};

} // namespace vantorel
