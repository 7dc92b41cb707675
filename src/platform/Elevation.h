#pragma once

#include "platform/Replaceable.h"

#include <QString>
#include <QStringList>

namespace vantorel::platform {

struct TCommand {
  QString Program;
  QStringList Arguments;
};

// Runs programs with administrator rights, the user confirming through the desktop's prompt.
class TElevation : public TReplaceable<TElevation> {
public:
  virtual ~TElevation() = default;

  // The command that runs Program with Arguments elevated.
  virtual TCommand ElevatedCommand(const QString &Program, const QStringList &Arguments) const = 0;

  // True when an exit code of that command means the elevation itself was declined or denied.
  virtual bool Refused(int ExitCode) const = 0;

  static TElevation &System();
};

} // namespace vantorel::platform
