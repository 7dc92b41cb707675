#pragma once

#include "platform/Replaceable.h"

#include <QString>

namespace vantorel::platform {

enum class TSessionEnd { LogOff, Reboot, PowerOff };

// Ends the user's session or the machine. Tests replace it: nothing in a test may really end anything.
class TSessionControl : public TReplaceable<TSessionControl> {
public:
  virtual ~TSessionControl() = default;

  // True when the system accepted the request; otherwise ErrorText says why.
  virtual bool EndSession(TSessionEnd How, QString &ErrorText) = 0;

  static TSessionControl &System();
};

} // namespace vantorel::platform
