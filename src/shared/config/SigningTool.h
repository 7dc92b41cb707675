#pragma once

#include <QString>

#include <optional>

namespace vantorel {

// One signing tool as the program configuration keeps it (TSigningToolsConfig): its name and command line joined
// by "¶". The one reader and writer of that entry, for the options that edit the list and the compiler that signs.
struct TSigningTool {
  static constexpr QChar Separator = QChar(0x00B6);

  QString Name;
  QString CommandLine;

  // Nothing when the entry does not split into exactly a name and a command line.
  static std::optional<TSigningTool> FromEntry(const QString &entry);
  QString ToEntry() const { return Name + Separator + CommandLine; }
};

} // namespace vantorel
