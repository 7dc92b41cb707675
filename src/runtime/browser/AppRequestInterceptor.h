#pragma once

#include <QString>
#include <QWebEngineUrlRequestInterceptor>

namespace vantorel {

class TAppFileResolver;

// Sends a page's "file:///" requests to the app scheme, where the form's files are served: the engine
// lets no handler answer "file:" itself. A document that is not one of the app's own files gets an origin
// of its own there, so that it can neither script the app's pages nor pass for one of them.
class TAppRequestInterceptor : public QWebEngineUrlRequestInterceptor {
  Q_OBJECT

public:
  // The resolver must outlive the interceptor.
  TAppRequestInterceptor(const QString &schemeKey, const TAppFileResolver *resolver, QObject *parent);
  void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
  // Whether a request comes from a document of this form's from outside the app.
  bool IsFromOutside(const QUrl &initiator) const;

  QString FSchemeKey;
  const TAppFileResolver *FResolver;
};

} // namespace vantorel
