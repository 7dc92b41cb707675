#pragma once

#include <QDate>
#include <QString>
#include <QUrl>

class QNetworkRequest;

namespace vantorel::ide {

// Where the maker's server keeps the release files, and how the release date is read from them.
class TProgramServerUtils {
public:
  TProgramServerUtils() = delete;

  static QDate GetProgramReleaseDate() { return {2026, 7, 8}; }
  // The date between parentheses at the end of the version file, written month/day/year; a null date when the
  // text holds none or it is no real date.
  static QDate ParseReleaseDate(const QString &versionText);
  // True when the date is later than the program's own; a null date is never later.
  static bool IsNewerRelease(const QDate &serverDate);

  static QUrl VersionUrl();
  static QUrl HistoryUrl();
  static QUrl ReleaseDownloadUrl();
  static QString ReleaseFileName() { return QStringLiteral("Vantorel64.exe"); }
  // A request as the server expects it; redirects are followed unless they lower the security.
  static QNetworkRequest Request(const QUrl &url);

private:
  // The product's site; VANTOREL_RELEASE_SERVER replaces its scheme, host and port for tests, taken only
  // for plain HTTP to the loopback interface.
  static QUrl ServerUrl(const QString &path);
};

} // namespace vantorel::ide
