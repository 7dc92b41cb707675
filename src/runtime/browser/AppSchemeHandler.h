#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QWebEngineUrlSchemeHandler>

class QUrl;

namespace vantorel {

class TAppFileResolver;

// Serves the app scheme: "vkrapp://<key>/<path>" is the "file:///<path>" of the browser form that
// registered <key>; "vkrapp://<key>-outside/<path>" is the same file on disk (never a member of the app's archive),
// for documents from outside the app.
class TAppSchemeHandler : public QWebEngineUrlSchemeHandler {
  Q_OBJECT

public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

  // A key of the form's own, valid until Unregister; the resolver must live as long.
  QString Register(const TAppFileResolver *resolver);
  void Unregister(const QString &key);

  // The host under which a form's documents from outside the app are served: another origin than the app's.
  static QString OutsideKey(const QString &key);
  static QUrl SchemeUrl(const QString &key, const QUrl &fileUrl);
  static QString FileAddress(const QUrl &schemeUrl);
  // The root of a key, which no file has: a blank document of the app's origin, from which a "file:" page starts
  // its workers (the engine starts a worker only from its document's own origin, and serves the app's files to
  // workers under the app scheme).
  static bool IsWorkerHost(const QUrl &schemeUrl);

  // The next request for the address, from a document outside the app, loads one of the app's documents, which it
  // may open: whatever else such a document asks of the app's key is served from the disk only.
  void ExpectDocumentFromOutside(const QUrl &schemeUrl);
  // The next request for the address loads a worker's script: where the engine's fetch() takes no app scheme, the
  // script is served with a line in front that sends the worker's fetch() of the scheme through "file:".
  void ExpectWorkerScript(const QUrl &schemeUrl);

  void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
  struct TServed;
  // What the origin that asked may have of a key: shared workers' requests reach no page's interceptor, so the key
  // itself keeps a document from outside the app, and another form's documents, out of the app's files.
  enum class TAccess { Served, DiskOnly, None };
  TAccess AccessOf(const QUrl &initiator, const QUrl &schemeUrl, const TServed &served);
  bool TakeWorkerScript(const QUrl &schemeUrl);
  static QByteArray WithFetchThroughFile(const QByteArray &script);

  struct TServed {
    const TAppFileResolver *Resolver = nullptr;
    bool Outside = false;
    QString Key; // the form's own key, also for its outside key
  };
  QHash<QString, TServed> FResolvers;
  // The latest few of each, oldest first: a request the engine drops never comes.
  QStringList FWorkerScripts;
  QStringList FDocumentsFromOutside;
  int FRegistrations = 0;
};

} // namespace vantorel
