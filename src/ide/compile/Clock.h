#pragma once

#include "platform/Replaceable.h"

#include <QDateTime>

namespace vantorel::ide {

// The time of day of the IDE's timed lines and build timings; tests put a clock of their own in its place.
class TClock : public platform::TReplaceable<TClock> {
public:
  virtual ~TClock() = default;
  virtual QDateTime Now() = 0;

  static TClock &System();
};

} // namespace vantorel::ide
