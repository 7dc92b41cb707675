/*
 * Samples the wall clock and this thread's CPU clock on a precise 1 ms timer. Each tick keeps the
 * largest lateness past that interval and the most CPU time spent between two ticks. Start resets
 * the figures, and Stop takes one last sample.
 */
#include "HostStallMonitor.h"

#include <algorithm>
#include <ctime>

namespace vantorel::bench {

namespace {
constexpr int TickMs = 1;

// The calling thread's time on the CPU so far, in ms.
double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}
} // namespace

THostStallMonitor::THostStallMonitor() {
  FTimer.setTimerType(Qt::PreciseTimer);
  FTimer.setInterval(TickMs);
  connect(&FTimer, &QTimer::timeout, this, &THostStallMonitor::Tick);
}

void THostStallMonitor::Start() {
  FFigures = {};
  FClock.start();
  FLastNs = 0;
  FLastCpuMs = ThreadCpuMs();
  FTimer.start();
}

THostStallMonitor::TFigures THostStallMonitor::Stop() {
  FTimer.stop();
  // Without this last sample, a stall between the final timer tick and Stop would go uncounted.
  Tick();
  return FFigures;
}

void THostStallMonitor::Tick() {
  const qint64 now = FClock.nsecsElapsed();
  const double cpu = ThreadCpuMs();
  // A tick that comes 5 ms after the previous one counts 5 - 1 = 4 ms of stall. The first tick
  // measures from Start, because Start sets FLastNs to 0 together with the clock.
  FFigures.LongestStallMs = std::max(FFigures.LongestStallMs, double(now - FLastNs) / 1e6 - TickMs);
  FFigures.LongestBusyMs = std::max(FFigures.LongestBusyMs, cpu - FLastCpuMs);
  FLastNs = now;
  FLastCpuMs = cpu;
}

} // namespace vantorel::bench
