#pragma once

#include <QString>
#include <QWebEngineUrlRequestInterceptor>

namespace vantorel {

// Sends a page's "file:///" requests to the app scheme, where the form's files are served: the engine
// lets no handler answer "file:" itself.
class TAppRequestInterceptor : public QWebEngineUrlRequestInterceptor {
  Q_OBJECT

public:
  TAppRequestInterceptor(const QString &schemeKey, QObject *parent);
  void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
  QString FSchemeKey;
};

} // namespace vantorel
