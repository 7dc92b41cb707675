/*
 * Runs one command line through /bin/sh -c in a process group of its own, with standard output and
 * error merged and standard input read from the null device. The end of the process or a failure
 * to start is reported once, through a queued call to Finish, with all the output decoded at once.
 * Destroying the object drops the report and kills the whole process group.
 */
#include "runtime/bridge/desktop/BridgeCommand.h"

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace vantorel {

TBridgeCommand::TBridgeCommand(const QString &commandLine, const QString &workingDir, TOnFinished onFinished)
    : FOnFinished(std::move(onFinished)) {
  FProcess.setProcessChannelMode(QProcess::MergedChannels);
  FProcess.setStandardInputFile(QProcess::nullDevice());
  if (!workingDir.isEmpty())
    FProcess.setWorkingDirectory(workingDir);
  // Making the shell the leader of a new group gives the group the shell's pid, so kill on the
  // negated pid reaches every process the command started.
  FProcess.setChildProcessModifier([] { ::setpgid(0, 0); });
  // Queued, so that the end is never reported from within the constructor.
  connect(&FProcess, &QProcess::finished, this, &TBridgeCommand::Finish, Qt::QueuedConnection);
  connect(
      &FProcess, &QProcess::errorOccurred, this,
      [this](QProcess::ProcessError error) {
        // Only a failed start is reported here. A crash or a normal exit also ends in finished,
        // and Finish ignores a second call.
        if (error == QProcess::FailedToStart)
          Finish();
      },
      Qt::QueuedConnection);
  FProcess.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), commandLine});
}

TBridgeCommand::~TBridgeCommand() {
  // The callback is cleared first, so nothing is reported once destruction has begun.
  FOnFinished = nullptr;
  // A negative pid signals the whole group that setpgid created, not just the shell.
  if (FProcess.state() != QProcess::NotRunning && FProcess.processId() > 0)
    ::kill(-pid_t(FProcess.processId()), SIGKILL);
  // Waits at most 5000 ms for the process to end after the kill.
  FProcess.waitForFinished(5000);
}

void TBridgeCommand::Finish() {
  // A second Finish, e.g. after both errorOccurred and finished, finds no callback and reports
  // nothing.
  if (!FOnFinished)
    return;
  // Decoded once, so that no character is split between two reads.
  const QString output = QString::fromLocal8Bit(FProcess.readAll());
  // The callback is moved out and cleared before it is called, so a Finish reached from inside the
  // callback reports nothing.
  const TOnFinished onFinished = std::move(FOnFinished);
  FOnFinished = nullptr;
  onFinished(output);
}

} // namespace vantorel
