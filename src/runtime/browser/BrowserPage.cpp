#include "runtime/browser/BrowserPage.h"
#include "runtime/browser/AppSchemeHandler.h"
#include "runtime/host/AppFileResolver.h"
#include "runtime/host/AppPageReader.h"

#include <QWebEngineLoadingInfo>

namespace vantorel {

namespace {
// The engine takes content as one "data:" address, percent-encoded, of at most 2 MiB.
constexpr qsizetype MaxContentAddressLength = 2 * 1024 * 1024;

bool IsUnreserved(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}
} // namespace

TBrowserPage::TBrowserPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent) {
  // Some loads never ask acceptNavigationRequest ("about:blank"); any load of another address that starts while a
  // page is being read wins over it all the same.
  connect(this, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus && info.url() != FReadingUrl)
      FPageReader.reset();
  });
}

TBrowserPage::~TBrowserPage() = default;

QString TBrowserPage::ContentType(const QString &mimeType) { return mimeType + QStringLiteral(";charset=utf-8"); }

bool TBrowserPage::FitsAsContent(const QByteArray &bytes, const QString &contentType) {
  qsizetype length = 5 + contentType.size() + 1; // "data:" type ","
  if (length + bytes.size() > MaxContentAddressLength)
    return false;
  for (const char c : bytes)
    length += IsUnreserved(c) ? 1 : 3;
  return length <= MaxContentAddressLength;
}

bool TBrowserPage::OpenAppFile(const QUrl &url) {
  // Content keeps its "file:" address, the origin of the app's own pages: nothing else may have it.
  const QString address = url.toString(QUrl::FullyEncoded);
  if (!Resolver || !Resolver->IsAppDocument(address))
    return false;
  std::optional<TAppFileResponse> response = Resolver->Open(address);
  if (!response)
    return false;
  FReadingUrl = url;
  FPageReader = std::make_unique<TAppPageReader>(
      response->TakeBody(), MaxContentAddressLength,
      [this, url, contentType = ContentType(response->MimeType)](const std::optional<QByteArray> &bytes) {
        ShowAppFile(url, contentType, bytes);
      });
  return true;
}

void TBrowserPage::ShowAppFile(const QUrl &url, const QString &contentType, const std::optional<QByteArray> &bytes) {
  // The reader is still on its way out of this call.
  FPageReader.release()->deleteLater();
  if (bytes && FitsAsContent(*bytes, contentType)) {
    setContent(*bytes, contentType, url);
    return;
  }
  // Where the request interceptor would send the file's own address.
  load(TAppSchemeHandler::SchemeUrl(SchemeKey, url));
}

bool TBrowserPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) {
  if (!isMainFrame)
    return true;
  // The latest navigation wins over a page still being read.
  FPageReader.reset();
  // History entries already hold their content; everything else but the app's files goes its own way.
  if (type == NavigationTypeBackForward || type == NavigationTypeReload)
    return true;
  return !OpenAppFile(url);
}

} // namespace vantorel
