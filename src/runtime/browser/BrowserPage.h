#pragma once

#include <QWebEnginePage>
#include <optional>
#include <utility>

namespace vantorel {

class TAppFileResolver;

// The browser's page. With a resolver it opens the app's own "file:///" pages in the main frame from their
// bytes under their own "file:///" address, so that location, relative fetch() and storage behave as
// for a file; pages too large for that, and files from outside the app, go to the app scheme instead.
class TBrowserPage : public QWebEnginePage {
  Q_OBJECT

public:
  TBrowserPage(QWebEngineProfile *profile, QObject *parent);

  const TAppFileResolver *Resolver = nullptr;

  // Whether bytes of this MIME type fit the engine's limit for content given directly.
  static bool FitsAsContent(const QByteArray &bytes, const QString &contentType);
  static QString ContentType(const QString &mimeType);
  // An app file of the main frame as content and its type; nothing when the address is none of the app's own files
  // or the file is too large to be given as content (the request interceptor then sends it to the app scheme).
  std::optional<std::pair<QByteArray, QString>> AppFileContent(const QUrl &url) const;

protected:
  bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
};

} // namespace vantorel
