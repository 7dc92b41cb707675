#pragma once

#include "runtime/bridge/BridgeShell.h"

namespace vantorel {

// Programs started from an argument list, documents through the desktop's opener, commands through
// "/bin/sh -c": never a shell for anything but a command line.
class TBridgeDesktopShell : public IBridgeShell {
public:
  bool Execute(const QString &filePath, const QStringList &arguments, QString &errorText) override;
  bool Explore(const QString &filePath, QString &errorText) override;
  std::unique_ptr<QObject> StartCommand(const QString &commandLine, const QString &workingDir,
                                        TOnCommandFinished onFinished) override;

private:
  static QString NotStartedText(const QString &filePath);
};

} // namespace vantorel
