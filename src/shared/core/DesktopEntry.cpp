/*
 * Reads the [Desktop Entry] group of a launcher file into key–value pairs with escapes undone, and
 * derives the program named by Exec. A file whose first group is another one, or that has key
 * lines before any group, gives nothing.
 */
#include "shared/core/DesktopEntry.h"

#include <QFile>

namespace vantorel {

namespace {

// Longer lines are cut: a launcher has no business holding them, and a large file read by mistake
// must not be read whole.
constexpr qint64 MaxLineLength = 65536;

QString Unescape(const QString &value) {
  QString result;
  result.reserve(value.size());
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar ch = value.at(i);
    // A lone backslash at the end is kept as it is.
    if (ch != QLatin1Char('\\') || i + 1 == value.size()) {
      result += ch;
      continue;
    }
    switch (value.at(++i).unicode()) {
    case u's': result += QLatin1Char(' '); break;
    case u'n': result += QLatin1Char('\n'); break;
    case u't': result += QLatin1Char('\t'); break;
    case u'r': result += QLatin1Char('\r'); break;
    case u'\\': result += QLatin1Char('\\'); break;
    // An unknown escape keeps both characters, so "\x" stays "\x".
    default: result += ch; result += value.at(i);
    }
  }
  return result;
}

} // namespace

std::optional<TDesktopEntry> TDesktopEntry::Load(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return std::nullopt;
  TDesktopEntry entry;
  bool inGroup = false;
  while (!file.atEnd()) {
    // A line past the limit is split, its rest read as further lines.
    const QString line = QString::fromUtf8(file.readLine(MaxLineLength)).trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
      continue;
    if (line.startsWith(QLatin1Char('['))) {
      // A second group ends the reading; its keys are ignored.
      if (inGroup)
        break;
      if (line != QLatin1String("[Desktop Entry]"))
        return std::nullopt;
      inGroup = true;
      continue;
    }
    if (!inGroup)
      return std::nullopt;
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    // Lines without "=", or with nothing before it, are skipped.
    if (equals > 0)
      entry.FValues.insert(line.left(equals).trimmed(), Unescape(line.mid(equals + 1).trimmed()));
  }
  if (!inGroup)
    return std::nullopt;
  return entry;
}

QString TDesktopEntry::Value(const QString &key) const { return FValues.value(key); }

QString TDesktopEntry::ExecProgram() const {
  const QString exec = Value(QStringLiteral("Exec"));
  // Unquoted, the program ends at the first space: "app --new %U" gives "app".
  if (!exec.startsWith(QLatin1Char('"')))
    return exec.section(QLatin1Char(' '), 0, 0);
  // Inside quotes a backslash takes the next character as it is.
  QString program;
  // For example "\"my app\" %U" gives "my app".
  for (qsizetype i = 1; i < exec.size(); ++i) {
    QChar ch = exec.at(i);
    if (ch == QLatin1Char('"'))
      return program;
    if (ch == QLatin1Char('\\') && i + 1 < exec.size())
      ch = exec.at(++i);
    program += ch;
  }
  // A quote that is never closed gives an empty program.
  return {};
}

} // namespace vantorel
