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
