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

  // A time of day as the IDE's own lines write it: the catalog's "hh:nn:ss.zzz" ("nn" the minutes), so that a
  // language may write it its own way.
  static QString TimeText(const QDateTime &Time);
};

} // namespace vantorel::ide
