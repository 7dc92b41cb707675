#include "runtime/browser/BrowserPage.h"
#include "runtime/browser/AppSchemeHandler.h"
#include "runtime/host/AppFileResolver.h"
#include "runtime/host/AppPageReader.h"

#include <QCoreApplication>

namespace vantorel {

namespace {
// The engine takes content as one "data:" address, percent-encoded, of at most 2 MiB.
constexpr qsizetype MaxContentAddressLength = 2 * 1024 * 1024;

// The engine asks whether to leave a page with a "beforeunload" handler as a confirm() of this text of its own.
bool IsLeaveQuestion(const QString &message) {
  return message ==
         QCoreApplication::translate(
             "QWebEnginePage", "Are you sure you want to leave this page? Changes that you made may not be saved.");
}

bool IsUnreserved(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}
} // namespace

TBrowserPage::TBrowserPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent) {
  connect(this, &QWebEnginePage::loadFinished, this, [this] {
    if (FWaitingPage && !isLoading())
      ShowReadPage(*std::exchange(FWaitingPage, std::nullopt));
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

bool TBrowserPage::IsAppFile(const QUrl &url) const {
  return Resolver && Resolver->IsAppDocument(url.toString(QUrl::FullyEncoded));
}

void TBrowserPage::DropReadPage() {
  FPageReader.reset();
  FWaitingPage.reset();
}

bool TBrowserPage::OpenAppFile(const QUrl &url) {
  // Whatever the address, this is the latest navigation: a page read or being read for an earlier one gives way.
  DropReadPage();
  // Content keeps its "file:" address, the origin of the app's own pages: nothing else may have it.
  if (!IsAppFile(url))
    return false;
  std::optional<TAppFileResponse> response = Resolver->Open(url.toString(QUrl::FullyEncoded));
  if (!response)
    return false;
  FPageReader = std::make_unique<TAppPageReader>(
      response->TakeBody(), MaxContentAddressLength,
      [this, url, contentType = ContentType(response->MimeType)](const std::optional<QByteArray> &bytes) {
        ShowAppFile({url, contentType, bytes});
      });
  return true;
}

void TBrowserPage::ShowAppFile(TReadPage page) {
  // The reader is still on its way out of this call.
  FPageReader.release()->deleteLater();
  // A load begun before this page was asked for loses to it, but ends first: content given while another load
  // commits is shown under its "data:" address, without the page object.
  if (isLoading()) {
    FWaitingPage = std::move(page);
    triggerAction(Stop);
    return;
  }
  ShowReadPage(page);
}

void TBrowserPage::ShowReadPage(const TReadPage &page) {
  if (page.Bytes && FitsAsContent(*page.Bytes, page.ContentType)) {
    setContent(*page.Bytes, page.ContentType, page.Url);
    return;
  }
  // Where the request interceptor would send the file's own address.
  load(TAppSchemeHandler::SchemeUrl(SchemeKey, page.Url));
}

bool TBrowserPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) {
  // Typed loads are the host's own: Navigate, which opens the app's files itself, and a page shown from its bytes.
  if (!isMainFrame) {
    if (OnFrameNavigation)
      OnFrameNavigation(url);
    return true;
  }
  if (type == NavigationTypeTyped)
    return true;
  if (OnMainFrameNavigation)
    OnMainFrameNavigation(url);
  // History entries already hold their content.
  if (type == NavigationTypeBackForward || type == NavigationTypeReload) {
    DropReadPage();
    return true;
  }
  // A redirect to anywhere but the app's files goes on with a navigation begun before (to the app scheme, say); one
  // to them is the page's own, made while it loads.
  if (type == NavigationTypeRedirect && !IsAppFile(url))
    return true;
  return !OpenAppFile(url);
}

void TBrowserPage::javaScriptAlert(const QUrl &securityOrigin, const QString &message) {
  if (!RefusesScriptDialog(QStringLiteral("alert()")))
    QWebEnginePage::javaScriptAlert(securityOrigin, message);
}

bool TBrowserPage::javaScriptConfirm(const QUrl &securityOrigin, const QString &message) {
  // Leaving was the user's own act (Home, a link): the page does not hold them there.
  if (IsLeaveQuestion(message) && RefusesScriptDialog(QStringLiteral("beforeunload")))
    return true;
  if (RefusesScriptDialog(QStringLiteral("confirm()")))
    return false;
  return QWebEnginePage::javaScriptConfirm(securityOrigin, message);
}

// False is the null a dismissed prompt gives.
bool TBrowserPage::javaScriptPrompt(const QUrl &securityOrigin, const QString &message, const QString &defaultValue,
                                    QString *result) {
  if (RefusesScriptDialog(QStringLiteral("prompt()")))
    return false;
  return QWebEnginePage::javaScriptPrompt(securityOrigin, message, defaultValue, result);
}

} // namespace vantorel
