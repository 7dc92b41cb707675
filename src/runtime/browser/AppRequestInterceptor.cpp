#include "runtime/browser/AppRequestInterceptor.h"
#include "runtime/browser/AppSchemeHandler.h"
#include "runtime/browser/WebEngineEnvironment.h"
#include "runtime/host/AppFileResolver.h"

#include <QWebEngineUrlRequestInfo>

namespace vantorel {

namespace {
bool LoadsADocument(const QWebEngineUrlRequestInfo &info) {
  const QWebEngineUrlRequestInfo::ResourceType type = info.resourceType();
  return type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame ||
         type == QWebEngineUrlRequestInfo::ResourceTypeSubFrame || type == QWebEngineUrlRequestInfo::ResourceTypeObject;
}

bool LoadsAWorker(const QWebEngineUrlRequestInfo &info) {
  const QWebEngineUrlRequestInfo::ResourceType type = info.resourceType();
  return type == QWebEngineUrlRequestInfo::ResourceTypeWorker ||
         type == QWebEngineUrlRequestInfo::ResourceTypeSharedWorker;
}
} // namespace

TAppRequestInterceptor::TAppRequestInterceptor(const QString &schemeKey, const TAppFileResolver *resolver,
                                               QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent), FSchemeKey(schemeKey), FResolver(resolver) {}

bool TAppRequestInterceptor::IsFromOutside(const QUrl &initiator) const {
  return initiator.scheme() == QLatin1String(TWebEngineEnvironment::AppScheme) &&
         initiator.host() == TAppSchemeHandler::OutsideKey(FSchemeKey);
}

void TAppRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info) {
  const QUrl url = info.requestUrl();
  const bool appScheme = url.scheme() == QLatin1String(TWebEngineEnvironment::AppScheme);
  // Another form's files (another project's preview) are none of this page's business.
  if (appScheme && url.host() != FSchemeKey && url.host() != TAppSchemeHandler::OutsideKey(FSchemeKey)) {
    info.block(true);
    return;
  }
  // A local file named with a host ("file://127.0.0.1/...") would be read from disk in the origin of the app's
  // own pages, which only the app's files may have.
  if (url.scheme() == QLatin1String("file") && !url.host().isEmpty()) {
    info.block(true);
    return;
  }
  // The app's page starts its workers in a frame of its own there; nothing outside the app may.
  if (appScheme && url.host() == FSchemeKey && TAppSchemeHandler::IsWorkerHost(url) &&
      info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeSubFrame && !IsFromOutside(info.initiator()))
    return;
  QUrl fileUrl;
  if (url.scheme() == QLatin1String("file"))
    fileUrl = url;
  else if (appScheme && url.host() == FSchemeKey)
    fileUrl = QUrl(TAppSchemeHandler::FileAddress(url));
  else
    return;
  // A failed answer of the app scheme leaves a fetch() redirected there waiting for its body forever: a request for
  // a file that is not there is blocked, and ends at once as a network error. A document that is not there goes to
  // the app scheme all the same, which answers that it was not found: the engine shows its page for a missing file.
  if (!LoadsADocument(info) && !FResolver->Holds(fileUrl.toString(QUrl::FullyEncoded))) {
    info.block(true);
    return;
  }
  // A document from outside the app reads files as any local page does, but never the app's own: what it asks for,
  // but for documents to show, goes to the outside key, which serves the disk only.
  const bool outside = LoadsADocument(info) ? !FResolver->IsAppDocument(fileUrl.toString(QUrl::FullyEncoded))
                                            : IsFromOutside(info.initiator());
  const QUrl target =
      TAppSchemeHandler::SchemeUrl(outside ? TAppSchemeHandler::OutsideKey(FSchemeKey) : FSchemeKey, fileUrl);
  TAppSchemeHandler *handler = TWebEngineEnvironment::SchemeHandler();
  if (!outside && IsFromOutside(info.initiator()))
    handler->ExpectDocumentFromOutside(target);
  if (LoadsAWorker(info) && !TWebEngineEnvironment::FetchTakesAppScheme())
    handler->ExpectWorkerScript(target);
  // The engine keeps an address's fragment across a redirect: comparing with it would redirect forever.
  if (target.adjusted(QUrl::RemoveFragment) != url.adjusted(QUrl::RemoveFragment))
    info.redirect(target);
}

} // namespace vantorel
