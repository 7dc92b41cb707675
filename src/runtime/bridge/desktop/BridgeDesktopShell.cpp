/*
 * Starts programs, documents and shell commands for the bridge and turns a failed start into an
 * error text. Execute and Explore rely on the system utilities for a plain yes or no, and
 * NotStartedText guesses the reason afterwards.
 */
#include "runtime/bridge/desktop/BridgeDesktopShell.h"

#include "runtime/bridge/desktop/BridgeCommand.h"
#include "shared/core/SysUtils.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <cerrno>

namespace vantorel {

bool TBridgeDesktopShell::Execute(const QString &filePath, const QStringList &arguments, QString &errorText) {
  if (TSysUtils::ShellExec(filePath, arguments))
    return true;
  // The error text is written only on failure and left untouched on success.
  errorText = NotStartedText(filePath);
  return false;
}

bool TBridgeDesktopShell::Explore(const QString &filePath, QString &errorText) {
  if (TSysUtils::ShellExplore(filePath))
    return true;
  errorText = NotStartedText(filePath);
  return false;
}

std::unique_ptr<QObject> TBridgeDesktopShell::StartCommand(const QString &commandLine, const QString &workingDir,
                                                           TOnCommandFinished onFinished) {
  // The caller owns the returned command, and freeing it ends the command.
  return std::make_unique<TBridgeCommand>(commandLine, workingDir, std::move(onFinished));
}

// The desktop answers only yes or no; the likelier reason is named.
QString TBridgeDesktopShell::NotStartedText(const QString &filePath) {
  // A path counts as known if it exists as a file, is found on the search path, or reads as a URL
  // whose scheme has at least two letters.
  const bool known = QFileInfo::exists(filePath) || !QStandardPaths::findExecutable(filePath).isEmpty() ||
                     QUrl(filePath).scheme().size() > 1;
  if (!known)
    return qt_error_string(ENOENT);
  return QStringLiteral("No application could open \"%1\".").arg(filePath);
}

} // namespace vantorel
