#pragma once

#include <QString>

#include <optional>

namespace vantorel::ide {

// One signing tool as the configuration keeps it: its name and command line joined by "¶".
struct TSigningTool {
  static constexpr QChar Separator = QChar(0x00B6);

  QString Name;
  QString CommandLine;

  // Nothing when the entry does not split into exactly a name and a command line.
  static std::optional<TSigningTool> FromEntry(const QString &entry);
  QString ToEntry() const { return Name + Separator + CommandLine; }
};

} // namespace vantorel::ide
