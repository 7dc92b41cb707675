/*
 * Execute and Explore check that filePath is present and that the host's RefusePath accepts it.
 * They then hand it to IBridgeShell and turn its result and error text into the reply. Command
 * starts a command through the shell and holds the object it returns in FCommands until its finish
 * callback erases it. The defaulted destructor frees the objects of unfinished commands along with
 * the list.
 */
#include "runtime/bridge/operations/BridgeShellOperations.h"

#include "runtime/bridge/BridgeHost.h"
#include "runtime/bridge/BridgeMembers.h"
#include "shared/core/SysUtils.h"

#include <QJsonObject>
#include <QProcess>

namespace vantorel {

TBridgeShellOperations::~TBridgeShellOperations() = default;

TBridgeReply TBridgeShellOperations::Execute(const QJsonObject &data) {
  const QString filePath = TBridgeMembers::Read(data, "filePath");
  if (filePath.isEmpty())
    return TBridgeReply::Failure(QStringLiteral("Missing filePath"));
  if (auto refused = IBridgeHost::RefusePath(QStringLiteral("filePath"), filePath))
    return *refused;
  // The arguments are one text, split as a command line would be, and never handed to a shell.
  const QStringList arguments = QProcess::splitCommand(TBridgeMembers::Read(data, "arguments"));
  QString error;
  // error is read only when the shell reports failure.
  return FShell.Execute(filePath, arguments, error) ? TBridgeReply::Boolean(true) : TBridgeReply::Failure(error);
}

TBridgeReply TBridgeShellOperations::Explore(const QJsonObject &data) {
  const QString filePath = TBridgeMembers::Read(data, "filePath");
  if (filePath.isEmpty())
    return TBridgeReply::Failure(QStringLiteral("Missing filePath"));
  if (auto refused = IBridgeHost::RefusePath(QStringLiteral("filePath"), filePath))
    return *refused;
  QString error;
  return FShell.Explore(filePath, error) ? TBridgeReply::Boolean(true) : TBridgeReply::Failure(error);
}

void TBridgeShellOperations::Command(const QJsonObject &data, TBridgeResponder respond) {
  const QString command = TBridgeMembers::Read(data, "command");
  if (command.isEmpty()) {
    respond(TBridgeReply::Failure(QStringLiteral("Missing command")));
    return;
  }
  // There is no console window to show here: "showWindow" changes nothing.
  const QString workingDir = TBridgeMembers::Read(data, "workingDir");
  // workingDir may be empty and is not required, unlike filePath, yet any text it holds still goes
  // through the host's path check.
  if (auto refused = IBridgeHost::RefusePath(QStringLiteral("workingDir"), workingDir)) {
    respond(*refused);
    return;
  }
  // The slot is added before StartCommand, so its iterator exists for the callback to capture.
  // std::list iterators stay valid while other commands are added or erased, so each callback
  // erases only its own entry.
  FCommands.emplace_back();
  const auto entry = std::prev(FCommands.end());
  // The object returned by StartCommand is stored in the slot that the callback will release and
  // erase.
  FCommands.back() = FShell.StartCommand(command, workingDir, [this, entry, respond](const QString &output) {
    // Freed once this signal has returned; the reply goes first.
    entry->release()->deleteLater();
    FCommands.erase(entry);
    respond(TBridgeReply::String(output));
  });
}

// Takes no members; replies with the captions as an array.
TBridgeReply TBridgeShellOperations::Windows(const QJsonObject &) {
  return TBridgeReply::StringArray(TSysUtils::GetWindowsCaptions());
}

} // namespace vantorel
