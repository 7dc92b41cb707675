#include "runtime/browser/AppSchemeHandler.h"
#include "runtime/host/AppFileResolver.h"
#include "runtime/browser/WebEngineEnvironment.h"

#include <QUrl>
#include <QWebEngineUrlRequestJob>

namespace vantorel {

namespace {
// A body whose reads fail: the request ends as a network error. Failing the job instead would leave a fetch()
// that was redirected here waiting for its body forever.
class TUnreadableBody final : public QIODevice {
public:
  explicit TUnreadableBody(QObject *parent) : QIODevice(parent) { open(QIODevice::ReadOnly); }
  // With nothing said to come, the engine would take the body as complete and empty, and never read.
  qint64 size() const override { return 1; }
  bool atEnd() const override { return false; }

protected:
  qint64 readData(char *, qint64) override { return -1; }
  qint64 writeData(const char *, qint64) override { return -1; }
};
} // namespace

QString TAppSchemeHandler::Register(const TAppFileResolver *resolver) {
  // The first form of a program (the runtime's only one) always gets "app", so its origin, and the
  // storage that belongs to it, stays the same from run to run.
  ++FRegistrations;
  const QString key = FRegistrations == 1 ? QStringLiteral("app") : QStringLiteral("app%1").arg(FRegistrations);
  FResolvers.insert(key, {resolver, false});
  FResolvers.insert(OutsideKey(key), {resolver, true});
  return key;
}

void TAppSchemeHandler::Unregister(const QString &key) {
  FResolvers.remove(key);
  FResolvers.remove(OutsideKey(key));
}

QString TAppSchemeHandler::OutsideKey(const QString &key) { return key + QStringLiteral("-outside"); }

QUrl TAppSchemeHandler::SchemeUrl(const QString &key, const QUrl &fileUrl) {
  QString address =
      QLatin1String(TWebEngineEnvironment::AppScheme) + QStringLiteral("://") + key + fileUrl.path(QUrl::FullyEncoded);
  if (fileUrl.hasQuery())
    address += QLatin1Char('?') + fileUrl.query(QUrl::FullyEncoded);
  if (fileUrl.hasFragment())
    address += QLatin1Char('#') + fileUrl.fragment(QUrl::FullyEncoded);
  return QUrl(address);
}

QString TAppSchemeHandler::FileAddress(const QUrl &schemeUrl) {
  // The query and fragment stay: a page reads them, and the interceptor compares the whole address.
  QString address = QStringLiteral("file://") + schemeUrl.path(QUrl::FullyEncoded);
  if (schemeUrl.hasQuery())
    address += QLatin1Char('?') + schemeUrl.query(QUrl::FullyEncoded);
  if (schemeUrl.hasFragment())
    address += QLatin1Char('#') + schemeUrl.fragment(QUrl::FullyEncoded);
  return address;
}

void TAppSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job) {
  const TServed served = FResolvers.value(job->requestUrl().host());
  if (!served.Resolver) {
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  const QString address = FileAddress(job->requestUrl());
  std::optional<TAppFileResponse> response =
      served.Outside ? served.Resolver->OpenOnDisk(address) : served.Resolver->Open(address);
  // Not there: the engine's own answer for a missing file, its error page (the interceptor sends only documents).
  if (!response && !served.Resolver->Holds(address)) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  if (!response) {
    // There, but unreadable, or gone meanwhile.
    job->reply(QByteArrayLiteral("application/octet-stream"), new TUnreadableBody(job));
    return;
  }
  // The job owns the body: the engine reads it on a thread of its own and lets the job go when it is done.
  QIODevice *body = response->TakeBody().release();
  body->setParent(job);
  job->reply((response->MimeType + QStringLiteral("; charset=utf-8")).toUtf8(), body);
}

} // namespace vantorel
