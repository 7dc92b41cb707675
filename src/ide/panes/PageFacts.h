#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace vantorel {
class TProgramConfig;
}

namespace vantorel::ide {

// The facts the IDE's pages ask their pane for with hello, and the result object that carries them.
class TPageFacts {
public:
  using TMembers = std::vector<std::pair<QString, QString>>;

  TPageFacts() = delete;

  // The result object: each member's value is written as a JSON string, in the order given.
  static QString Result(const TMembers &members);

  static std::pair<QString, QString> Version();
  static std::pair<QString, QString> DarkTheme(const TProgramConfig &config);
  static std::pair<QString, QString> ExecCount(const TProgramConfig &config);
  // The release date in the long date format of the user's language, not of the system's locale: a short date
  // such as 7/8/26 reads differently in each country.
  static std::pair<QString, QString> ReleaseDate(const TProgramConfig &config);
  // "windows": the line about this system that the about page inserts as markup.
  static std::pair<QString, QString> OperatingSystem(const QString &systemName);
  // This system's name and version, as the about page shows it.
  static QString SystemName();
};

} // namespace vantorel::ide
