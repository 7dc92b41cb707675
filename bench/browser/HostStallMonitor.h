#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace vantorel::bench {

// How long the host's thread was kept from its event loop: a timer of 1 ms on that thread, and the longest time
// past its due that any of its ticks came. A message from the page waits at most that long before the host takes
// it. On a loaded machine the wait for a core is in it too, so the longest time the thread was itself on the CPU
// between two ticks comes with it.
class THostStallMonitor : public QObject {
  Q_OBJECT

public:
  THostStallMonitor();

  struct TFigures {
    double LongestStallMs = 0;
    double LongestBusyMs = 0;
  };

  void Start();
  // The figures since Start.
  TFigures Stop();

private:
  void Tick();

  QTimer FTimer;
  QElapsedTimer FClock;
  qint64 FLastNs = 0;
  double FLastCpuMs = 0;
  TFigures FFigures;
};

} // namespace vantorel::bench
