#pragma once

#include "runtime/bridge/BridgeReply.h"
#include "runtime/bridge/BridgeShell.h"

#include <QObject>
#include <list>
#include <memory>

class QJsonObject;

namespace vantorel {

// The operations that start programs, show files in the file manager, run command lines and list the
// desktop's windows. Commands run without blocking the page; those still running end with this object.
class TBridgeShellOperations {
public:
  explicit TBridgeShellOperations(IBridgeShell &shell) : FShell(shell) {}
  ~TBridgeShellOperations();

  TBridgeReply Execute(const QJsonObject &data);
  TBridgeReply Explore(const QJsonObject &data);
  // Replies when the command has ended.
  void Command(const QJsonObject &data, TBridgeResponder respond);
  TBridgeReply Windows(const QJsonObject &data);

  int RunningCommands() const { return int(FCommands.size()); }

private:
  IBridgeShell &FShell;
  std::list<std::unique_ptr<QObject>> FCommands;
};

} // namespace vantorel
