#include "ide/compile/Clock.h"

namespace vantorel::ide {

namespace {

class TSystemClock final : public TClock {
public:
  QDateTime Now() override { return QDateTime::currentDateTime(); }
};

} // namespace

TClock &TClock::System() {
  static TSystemClock clock;
  return clock;
}

} // namespace vantorel::ide
