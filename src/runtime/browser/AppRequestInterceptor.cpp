#include "runtime/browser/AppRequestInterceptor.h"
#include "runtime/browser/AppSchemeHandler.h"

#include <QWebEngineUrlRequestInfo>

namespace vantorel {

TAppRequestInterceptor::TAppRequestInterceptor(const QString &schemeKey, QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent), FSchemeKey(schemeKey) {}

void TAppRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info) {
  const QUrl url = info.requestUrl();
  if (url.scheme() == QLatin1String("file") && url.host().isEmpty())
    info.redirect(TAppSchemeHandler::SchemeUrl(FSchemeKey, url));
}

} // namespace vantorel
