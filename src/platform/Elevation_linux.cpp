#include "platform/Elevation.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace vantorel::platform {

namespace {

// polkit's pkexec: it needs the program's full path, since it runs it with a clean environment.
class TPkexecElevation final : public TElevation {
public:
  TCommand ElevatedCommand(const QString &Program, const QStringList &Arguments) const override {
    QString path = Program.contains(QLatin1Char('/')) ? QFileInfo(Program).absoluteFilePath()
                                                      : QStandardPaths::findExecutable(Program);
    if (path.isEmpty())
      path = Program;
    return {QStringLiteral("pkexec"), QStringList{path} + Arguments};
  }

  // 126: the user dismissed the prompt; 127: not authorized (or the authentication failed).
  bool Refused(int ExitCode) const override { return ExitCode == 126 || ExitCode == 127; }
};

} // namespace

TElevation &TElevation::System() {
  static TPkexecElevation elevation;
  return elevation;
}

} // namespace vantorel::platform
