/*
 * Builds and writes a sh script that runs the command-line compiler on one project. ScriptText
 * assembles the lines, and WriteBatFile fills in the installed compiler's path, writes the file
 * whole and makes it executable. SaveBatFile asks for the target path, calls WriteBatFile under a
 * wait cursor, then shows either the error or the file.
 */
#include "ide/services/BatFileModule.h"

#include "platform/WholeFile.h"
#include "shared/core/Product.h"
#include "shared/core/ProgramPaths.h"
#include "shared/core/StrUtils.h"
#include "shared/core/SysUtils.h"
#include "shared/i18n/I18nModule.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>

namespace vantorel::ide {

namespace {

// A translated comment stays one line whatever the catalog holds, so no part of it can become a command.
QString Comment(const QString &english, const QString &value = QString()) {
  // Formatting happens only for a non-null value. With the default null value, the translated text
  // is used as it is, while an empty but non-null value is still formatted.
  QString text = TI18nModule::Tr(english);
  if (!value.isNull())
    text = TStrUtils::FormatStr(text, value);
  // A catalog entry holding "a\nb" becomes "# a b", so the second part stays inside the comment.
  text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  return QStringLiteral("# ") + text;
}

} // namespace

QByteArray TBatFileModule::ScriptText(const QString &projectFilePath, const QString &compilerPath) const {
  // The paths are assigned shell-quoted and used only as quoted variables, so blanks in them do
  // not split arguments. STATUS takes the compiler's exit code before the pause commands can
  // change $?.
  QStringList lines{QStringLiteral("#!/bin/sh"),
                    Comment(QStringLiteral("Created by Keldane Vantorel %s"), TProduct::Version()),
                    Comment(QStringLiteral("More information at %s"), TProduct::Website()),
                    QString(),
                    Comment(QStringLiteral("Set our app file in APP variable")),
                    QStringLiteral("APP=") + TStrUtils::ShellQuote(projectFilePath),
                    QString(),
                    Comment(QStringLiteral("Set Keldane Vantorel CLI path")),
                    QStringLiteral("COMPILER=") + TStrUtils::ShellQuote(compilerPath),
                    QString(),
                    Comment(QStringLiteral("Call the compiler with the app file")),
                    QStringLiteral("\"$COMPILER\" \"$APP\"") + (FDebug ? QStringLiteral(" /debug") : QString()),
                    QStringLiteral("STATUS=$?"),
                    QString()};
  // printf with a '%s' format prints the prompt without a newline, and read -r waits for Enter.
  if (FPause)
    lines << Comment(QStringLiteral("Pause the script execution to see the results"))
          << QStringLiteral("printf '%s' 'Press Enter to continue . . . '") << QStringLiteral("read -r REPLY")
          << QString();
  // The script ends with the compiler's status, whether or not it paused.
  lines << QStringLiteral("exit \"$STATUS\"");
  // Joined with LF and ending in a newline. toUtf8 adds no byte-order mark.
  return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

tl::expected<void, QString> TBatFileModule::WriteBatFile(const QString &path, const QString &projectFilePath) const {
  // The compiler path is the current installation's, so the script points at the program that
  // wrote it.
  const QByteArray text = ScriptText(projectFilePath, TProgramPaths::GetProgramCLIPath());
  // Only the whole text is written. On failure, the write's reason is returned and the permissions
  // are left alone.
  const auto written = platform::TWholeFile::Write(path, text);
  if (!written)
    return tl::unexpected(written.error().Reason);
  QFile script(path);
  // Execute and read rights are added for the owner; the other bits stay as they were.
  if (!script.setPermissions(script.permissions() | QFile::ExeOwner | QFile::ReadOwner))
    return tl::unexpected(script.errorString());
  return {};
}

void TBatFileModule::SaveBatFile(QWidget *owner, const QString &projectFilePath) const {
  QFileDialog dialog(owner, TI18nModule::Tr(QStringLiteral("Save script file")));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setLabelText(QFileDialog::Accept, TI18nModule::Tr(QStringLiteral("Save script file")));
  dialog.setNameFilter(TI18nModule::Tr(QStringLiteral("Shell files")) + QStringLiteral(" (*.sh)"));
  // A name typed without a suffix gets ".sh".
  dialog.setDefaultSuffix(QStringLiteral("sh"));
  // The dialog opens in the project's own folder with the proposed name filled in.
  dialog.setDirectory(QFileInfo(projectFilePath).absolutePath());
  dialog.selectFile(ProposedFileName(projectFilePath));
  // On cancel, nothing is written and nothing is reported.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return;
  const QString path = dialog.selectedFiles().constFirst();
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const auto written = WriteBatFile(path, projectFilePath);
  // The cursor is restored before any message appears, so the error is not shown under the
  // hourglass.
  QGuiApplication::restoreOverrideCursor();
  if (!written) {
    // The error is shown only when the i18n module exists.
    if (I18nModule)
      I18nModule->ShowError(TStrUtils::FormatStr(TI18nModule::Tr(QStringLiteral("Error: %s")), written.error()));
    return;
  }
  // The new script is shown in the file manager.
  TSysUtils::ShellExplore(path);
}

QString TBatFileModule::ProposedFileName(const QString &projectFilePath) {
  // completeBaseName drops only the last extension: "/p/my.app.vkr" gives "my.app.sh".
  return QFileInfo(projectFilePath).completeBaseName() + QStringLiteral(".sh");
}

} // namespace vantorel::ide
