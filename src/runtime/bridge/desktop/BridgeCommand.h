#pragma once

#include <QObject>
#include <QProcess>
#include <functional>

namespace vantorel {

// One command line run by the system's shell ("/bin/sh -c"), with no input, in a process group of its own
// so that ending it ends everything it started. Ended when freed.
class TBridgeCommand : public QObject {
  Q_OBJECT

public:
  using TOnFinished = std::function<void(const QString &output)>;

  TBridgeCommand(const QString &commandLine, const QString &workingDir, TOnFinished onFinished);
  ~TBridgeCommand() override;

private:
  void Finish();

  QProcess FProcess;
  TOnFinished FOnFinished;
};

} // namespace vantorel
