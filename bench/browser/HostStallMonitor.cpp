#include "HostStallMonitor.h"

#include <algorithm>

namespace vantorel::bench {

namespace {
constexpr int TickMs = 1;
}

THostStallMonitor::THostStallMonitor() {
  FTimer.setTimerType(Qt::PreciseTimer);
  FTimer.setInterval(TickMs);
  connect(&FTimer, &QTimer::timeout, this, &THostStallMonitor::Tick);
}

void THostStallMonitor::Start() {
  FLongestNs = 0;
  FClock.start();
  FLastNs = 0;
  FTimer.start();
}

double THostStallMonitor::Stop() {
  FTimer.stop();
  Tick();
  return FLongestNs / 1e6;
}

void THostStallMonitor::Tick() {
  const qint64 now = FClock.nsecsElapsed();
  FLongestNs = std::max(FLongestNs, now - FLastNs - qint64(TickMs) * 1000000);
  FLastNs = now;
}

} // namespace vantorel::bench
