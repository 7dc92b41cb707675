/*
 * Builds the server URLs and requests for the release files and reads the release date from the
 * version file. Every URL goes through ServerUrl, which starts from the product's website, takes
 * only the scheme, host and port from the test override when one is set, and then sets the path.
 * ParseReleaseDate yields the date that IsNewerRelease compares with the program's own.
 */
#include "ide/services/ProgramServerUtils.h"

#include "shared/core/Product.h"
#include "shared/core/TestServerOverride.h"

#include <QNetworkRequest>
#include <QUrlQuery>

namespace vantorel::ide {

namespace {

const QString DataFolder = QStringLiteral("/data/vantorel/");
const QString DownloadPath = QStringLiteral("/download");
const QString DownloadToken = QStringLiteral("Vk7Rq2Ld9Xs4Tm8Wn3Bp6Hc5J");

} // namespace

QDate TProgramServerUtils::ParseReleaseDate(const QString &versionText) {
  const QString text = versionText.trimmed();
  const qsizetype open = text.indexOf(QLatin1Char('('));
  if (open < 0)
    return {};
  // Everything after the first "(" is split on "/" once every ")" is removed; text such as "x
  // (a/b)" gives two parts and a null date.
  const QStringList parts = text.mid(open + 1).remove(QLatin1Char(')')).split(QLatin1Char('/'));
  if (parts.size() != 3)
    return {};
  bool monthOk = false, dayOk = false, yearOk = false;
  const int month = parts[0].trimmed().toInt(&monthOk);
  const int day = parts[1].trimmed().toInt(&dayOk);
  const int year = parts[2].trimmed().toInt(&yearOk);
  // Any part that is not a whole number gives a null date rather than a partial one.
  if (!monthOk || !dayOk || !yearOk)
    return {};
  return QDate(year, month, day); // null when no such day exists
}

bool TProgramServerUtils::IsNewerRelease(const QDate &serverDate) {
  return serverDate.isValid() && serverDate > GetProgramReleaseDate();
}

QUrl TProgramServerUtils::VersionUrl() { return ServerUrl(DataFolder + QStringLiteral("Version.txt")); }

QUrl TProgramServerUtils::HistoryUrl() { return ServerUrl(DataFolder + QStringLiteral("History.txt")); }

QUrl TProgramServerUtils::ReleaseDownloadUrl() {
  QUrl url = ServerUrl(DownloadPath);
  QUrlQuery query;
  // The file name and DownloadToken go as the query items f and p.
  query.addQueryItem(QStringLiteral("f"), ReleaseFileName());
  query.addQueryItem(QStringLiteral("p"), DownloadToken);
  url.setQuery(query);
  return url;
}

QNetworkRequest TProgramServerUtils::Request(const QUrl &url) {
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setRawHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
  request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Mozilla/5.0"));
  return request;
}

QUrl TProgramServerUtils::ServerUrl(const QString &path) {
  QUrl url(TProduct::Website());
  const QUrl replaced = TestServerOverride("VANTOREL_RELEASE_SERVER");
  // Without an override the website keeps its own scheme, host and port.
  if (!replaced.isEmpty()) {
    url.setScheme(replaced.scheme());
    url.setHost(replaced.host());
    url.setPort(replaced.port());
  }
  // setPath replaces whatever path the website's URL had.
  url.setPath(path);
  return url;
}

} // namespace vantorel::ide
