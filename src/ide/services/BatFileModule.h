#pragma once

#include <QByteArray>
#include <QString>
#include <tl/expected.hpp>

class QWidget;

namespace vantorel::ide {

// Writes a POSIX sh script that compiles one project with the command-line compiler, for use outside the IDE.
class TBatFileModule {
public:
  TBatFileModule(bool debug, bool pause) : FDebug(debug), FPause(pause) {}

  // The script's text: comments in the interface language, the paths in single quotes so that nothing in them
  // runs, LF line ends and no byte-order mark (sh reads neither), the compiler's exit status as its own.
  QByteArray ScriptText(const QString &projectFilePath, const QString &compilerPath) const;
  // Writes the script for the installation's compiler whole, executable by its owner; the reason when it cannot.
  tl::expected<void, QString> WriteBatFile(const QString &path, const QString &projectFilePath) const;
  // Asks where to write the script for the project (its name with ".sh" proposed), writes it and shows it in
  // the file manager; an error goes to the user. Nothing happens when the user cancels.
  void SaveBatFile(QWidget *owner, const QString &projectFilePath) const;

  // The project file's name with ".sh" in place of its extension.
  static QString ProposedFileName(const QString &projectFilePath);

private:
  bool FDebug;
  bool FPause;
};

} // namespace vantorel::ide
