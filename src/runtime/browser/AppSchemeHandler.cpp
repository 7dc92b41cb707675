#include "runtime/browser/AppSchemeHandler.h"
#include "runtime/host/AppFileResolver.h"
#include "runtime/browser/WebEngineEnvironment.h"

#include <QBuffer>
#include <QRegularExpression>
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
  FResolvers.insert(key, {resolver, false, key});
  FResolvers.insert(OutsideKey(key), {resolver, true, key});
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

namespace {
void Expect(QStringList &expected, const QUrl &schemeUrl) {
  constexpr qsizetype Kept = 64;
  if (expected.size() == Kept)
    expected.removeFirst();
  expected.append(schemeUrl.adjusted(QUrl::RemoveFragment).toString(QUrl::FullyEncoded));
}

bool Take(QStringList &expected, const QUrl &schemeUrl) {
  return expected.removeOne(schemeUrl.adjusted(QUrl::RemoveFragment).toString(QUrl::FullyEncoded));
}

// The job owns the body.
void ReplyWhole(QWebEngineUrlRequestJob *job, const QString &mimeType, const QByteArray &bytes) {
  auto *body = new QBuffer(job);
  body->setData(bytes);
  body->open(QIODevice::ReadOnly);
  job->reply((mimeType + QStringLiteral("; charset=utf-8")).toUtf8(), body);
}
} // namespace

void TAppSchemeHandler::ExpectDocumentFromOutside(const QUrl &schemeUrl) { Expect(FDocumentsFromOutside, schemeUrl); }

void TAppSchemeHandler::ExpectWorkerScript(const QUrl &schemeUrl) { Expect(FWorkerScripts, schemeUrl); }

bool TAppSchemeHandler::TakeWorkerScript(const QUrl &schemeUrl) { return Take(FWorkerScripts, schemeUrl); }

// Origins of other schemes are left to the page's interceptor, which every request of a page or its dedicated
// workers passes.
TAppSchemeHandler::TAccess TAppSchemeHandler::AccessOf(const QUrl &initiator, const QUrl &schemeUrl,
                                                       const TServed &served) {
  if (initiator.scheme() != QLatin1String(TWebEngineEnvironment::AppScheme) || initiator.host() == served.Key)
    return TAccess::Served;
  if (initiator.host() != OutsideKey(served.Key))
    return TAccess::None;
  return served.Outside || Take(FDocumentsFromOutside, schemeUrl) ? TAccess::Served : TAccess::DiskOnly;
}

// One line, so that the script's own lines keep their numbers; a script that is strict stays strict. It does for the
// worker what the page script does for a document of the app scheme.
QByteArray TAppSchemeHandler::WithFetchThroughFile(const QByteArray &script) {
  static const QRegularExpression strict(
      QStringLiteral(R"(^\s*(?:(?://[^\n]*\n|/\*[\s\S]*?\*/)\s*)*(['"])use strict\1)"));
  const QByteArray line = QByteArrayLiteral(
      "(function () { var nativeFetch = self.fetch, origin = location.origin; "
      "self.fetch = function (input, init) { var request; "
      "try { request = new Request(input, init); } catch (e) { return nativeFetch.call(this, input, init); } "
      "var url = new URL(request.url); if (url.origin !== origin) return nativeFetch.call(this, input, init); "
      "return nativeFetch.call(this, new Request('file://' + url.pathname + url.search, request)); }; })();");
  const bool strictScript = strict.match(QString::fromUtf8(script.left(4096))).hasMatch();
  return (strictScript ? QByteArrayLiteral("'use strict';") : QByteArray()) + line + script;
}

bool TAppSchemeHandler::IsWorkerHost(const QUrl &schemeUrl) {
  return schemeUrl.path() == QLatin1String("/") && !schemeUrl.hasQuery();
}

void TAppSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job) {
  const TServed served = FResolvers.value(job->requestUrl().host());
  if (!served.Resolver) {
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  const TAccess access = AccessOf(job->initiator(), job->requestUrl(), served);
  if (access == TAccess::None) {
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  const bool diskOnly = served.Outside || access == TAccess::DiskOnly;
  if (!diskOnly && IsWorkerHost(job->requestUrl())) {
    ReplyWhole(job, QStringLiteral("text/html"), QByteArrayLiteral("<!doctype html><title></title>"));
    return;
  }
  const QString address = FileAddress(job->requestUrl());
  if (TakeWorkerScript(job->requestUrl())) {
    // Read whole: the line goes in front of every byte.
    std::optional<TAppFileResponse> script =
        diskOnly ? served.Resolver->OpenOnDisk(address) : served.Resolver->Resolve(address);
    if (script) {
      ReplyWhole(job, script->MimeType, WithFetchThroughFile(script->TakeBody()->readAll()));
      return;
    }
  }
  std::optional<TAppFileResponse> response =
      diskOnly ? served.Resolver->OpenOnDisk(address) : served.Resolver->Open(address);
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
