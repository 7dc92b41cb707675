/*
 * Hosts a plain web view whose page reaches this object through a web channel under the name
 * "bench". Run and RunHtml clear the last results and call times, load the page, then wait in the
 * event loop until the page's report call fills the results or the timeout passes; on timeout they
 * return an empty object.
 */
#include "BarePage.h"
#include "BenchBrowser.h"

#include <QJsonDocument>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace vantorel::bench {

TBarePage::TBarePage() : FView(std::make_unique<QWebEngineView>()) {
  FChannel = new QWebChannel(this);
  FChannel->registerObject(QStringLiteral("bench"), this);
  FView->page()->setWebChannel(FChannel);
  FView->resize(800, 600);
  FView->show();
}

TBarePage::~TBarePage() = default;

QString TBarePage::echo(const QString &text) {
  const double now = EpochMs();
  // No work sits between taking and answering the call, so both times of the entry are the same
  // moment.
  FCallTimes.push_back({now, now});
  return text;
}

void TBarePage::report(const QString &json) { FResults = QJsonDocument::fromJson(json.toUtf8()).object(); }

QJsonObject TBarePage::Run(const QUrl &address, int timeoutMs) {
  // Cleared first, so that Wait cannot return the report of the previous run at once.
  FResults = {};
  FCallTimes.clear();
  FView->load(address);
  return Wait(timeoutMs);
}

QJsonObject TBarePage::RunHtml(const QString &html, int timeoutMs) {
  FResults = {};
  FCallTimes.clear();
  FView->setHtml(html, QUrl(QStringLiteral("qrc:///bench.html")));
  return Wait(timeoutMs);
}

QJsonObject TBarePage::Wait(int timeoutMs) {
  WaitUntil([this] { return !FResults.isEmpty(); }, timeoutMs);
  return FResults;
}

} // namespace vantorel::bench
