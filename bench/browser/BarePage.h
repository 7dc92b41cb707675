#pragma once

#include "BenchBrowser.h"

#include <QJsonObject>
#include <QObject>
#include <QUrl>
#include <memory>
#include <vector>

class QWebChannel;
class QWebEngineView;

namespace vantorel::bench {

// The engine as it comes: a view with the default profile and its own file:// loading, and a web channel
// with one object "bench" whose echo(text) answers the text and whose report(json) ends a run.
class TBarePage : public QObject {
  Q_OBJECT

public:
  TBarePage();
  ~TBarePage() override;

  // Loads the address (a file:// page or HTML given as content) and waits for the page's report.
  QJsonObject Run(const QUrl &address, int timeoutMs);
  // When each echo of the last Run was answered (taken and done at once), in order.
  const std::vector<TCallTime> &CallTimes() const { return FCallTimes; }
  QJsonObject RunHtml(const QString &html, int timeoutMs);

  Q_INVOKABLE QString echo(const QString &text);
  Q_INVOKABLE void report(const QString &json);

private:
  QJsonObject Wait(int timeoutMs);

  std::unique_ptr<QWebEngineView> FView;
  QWebChannel *FChannel = nullptr;
  QJsonObject FResults;
  std::vector<TCallTime> FCallTimes;
};

} // namespace vantorel::bench
