#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace vantorel {

// A desktop entry file (a ".desktop" launcher): the keys of its "Desktop Entry" group, which must be its first.
class TDesktopEntry {
public:
  // Nothing when the file cannot be read or is no desktop entry.
  static std::optional<TDesktopEntry> Load(const QString &path);

  // The value of a key with its escapes (\s \n \t \r \\) decoded; empty when absent.
  QString Value(const QString &key) const;
  // The program an application entry starts: the first argument of its Exec key, unquoted; empty when the
  // key is absent or its quote is not closed.
  QString ExecProgram() const;

private:
  QHash<QString, QString> FValues;
};

} // namespace vantorel
