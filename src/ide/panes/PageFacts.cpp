/*
 * Makes the name and value pairs that answer a page's hello, and writes them as one JSON object.
 * Each fact has a fixed name and a text value taken from the product or the program configuration.
 * Result quotes names and values alike, so numbers and flags arrive as strings.
 */
#include "ide/panes/PageFacts.h"

#include "shared/config/ProgramConfig.h"
#include "shared/core/Product.h"
#include "shared/core/StrUtils.h"

#include <QLocale>
#include <QSysInfo>

namespace vantorel::ide {

QString TPageFacts::Result(const TMembers &members) {
  QStringList texts;
  for (const auto &[name, value] : members)
    texts << TStrUtils::StringToJsonString(name) + QStringLiteral(": ") + TStrUtils::StringToJsonString(value);
  // For example {exec_count, 3} and {dark_theme, 1} give {"exec_count": "3", "dark_theme": "1"},
  // and no members give {}.
  return QLatin1Char('{') + texts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

std::pair<QString, QString> TPageFacts::Version() { return {QStringLiteral("version"), TProduct::Version()}; }

std::pair<QString, QString> TPageFacts::DarkTheme(const TProgramConfig &config) {
  return {QStringLiteral("dark_theme"), config.GUI.DarkTheme ? QStringLiteral("1") : QStringLiteral("0")};
}

std::pair<QString, QString> TPageFacts::ExecCount(const TProgramConfig &config) {
  return {QStringLiteral("exec_count"), QString::number(config.Behaviour.ExecCount)};
}

std::pair<QString, QString> TPageFacts::ReleaseDate(const TProgramConfig &config) {
  // The locale is built from the configured language, so the format follows the program's language
  // setting.
  const QLocale locale(config.GUI.Language);
  return {QStringLiteral("release_date"), locale.toString(TProduct::ReleaseDate(), QLocale::LongFormat)};
}

// The page inserts the line as markup: the name is this system's own text and goes in as plain text.
std::pair<QString, QString> TPageFacts::OperatingSystem(const QString &systemName) {
  const QString line = QStringLiteral("<strong>Operating system:</strong> ") + systemName.toHtmlEscaped();
  return {QStringLiteral("windows"), line};
}

QString TPageFacts::SystemName() { return QSysInfo::prettyProductName(); }

} // namespace vantorel::ide
