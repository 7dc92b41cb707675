#include "runtime/browser/BrowserPage.h"
#include "runtime/host/AppFileResolver.h"

namespace vantorel {

namespace {
// The engine takes content as one "data:" address, percent-encoded, of at most 2 MiB.
constexpr qsizetype MaxContentAddressLength = 2 * 1024 * 1024;

bool IsUnreserved(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}
} // namespace

TBrowserPage::TBrowserPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent) {}

QString TBrowserPage::ContentType(const QString &mimeType) { return mimeType + QStringLiteral(";charset=utf-8"); }

bool TBrowserPage::FitsAsContent(const QByteArray &bytes, const QString &contentType) {
  qsizetype length = 5 + contentType.size() + 1; // "data:" type ","
  if (length + bytes.size() > MaxContentAddressLength)
    return false;
  for (const char c : bytes)
    length += IsUnreserved(c) ? 1 : 3;
  return length <= MaxContentAddressLength;
}

std::optional<std::pair<QByteArray, QString>> TBrowserPage::AppFileContent(const QUrl &url) const {
  // Content keeps its "file:" address, the origin of the app's own pages: nothing else may have it.
  if (!Resolver || !Resolver->IsAppDocument(url.toString(QUrl::FullyEncoded)))
    return std::nullopt;
  std::optional<TAppFileResponse> response = Resolver->Resolve(url.toString(QUrl::FullyEncoded));
  if (!response)
    return std::nullopt;
  QString contentType = ContentType(response->MimeType);
  if (!FitsAsContent(response->Bytes, contentType))
    return std::nullopt;
  return std::pair{std::move(response->Bytes), std::move(contentType)};
}

bool TBrowserPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) {
  // History entries already hold their content; everything else but the app's files goes its own way.
  if (!isMainFrame || type == NavigationTypeBackForward || type == NavigationTypeReload)
    return true;
  auto content = AppFileContent(url);
  if (!content)
    return true;
  QMetaObject::invokeMethod(
      this, [this, content = std::move(*content), url] { setContent(content.first, content.second, url); },
      Qt::QueuedConnection);
  return false;
}

} // namespace vantorel
