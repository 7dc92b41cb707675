#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace vantorel::bench {

// How long the host's thread was kept from its event loop: a timer of 1 ms on that thread, and the longest time
// past its due that any of its ticks came. A message from the page waits at most that long before the host takes
// it (and on a loaded machine, the wait for a core is in it too).
class THostStallMonitor : public QObject {
  Q_OBJECT

public:
  THostStallMonitor();

  void Start();
  // The longest lateness since Start, in ms.
  double Stop();

private:
  void Tick();

  QTimer FTimer;
  QElapsedTimer FClock;
  qint64 FLastNs = 0;
  qint64 FLongestNs = 0;
};

} // namespace vantorel::bench
