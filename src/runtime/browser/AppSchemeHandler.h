#pragma once

#include <QHash>
#include <QString>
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

  void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
  struct TServed {
    const TAppFileResolver *Resolver = nullptr;
    bool Outside = false;
  };
  QHash<QString, TServed> FResolvers;
  int FRegistrations = 0;
};

} // namespace vantorel
