#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace vantorel::cli {

// While it lives, the signals that end a console run (Ctrl+C, kill, a closed terminal, a closed pipe) no longer end
// the program at once: they are noted, and Interrupted is emitted from the event loop, so that a build can stop as a
// failed build does, its outputs and temporary folder removed. The handlers it replaced come back when it goes.
// One at a time.
class TInterruptSignals : public QObject {
  Q_OBJECT

public:
  TInterruptSignals();
  ~TInterruptSignals() override;

  // The first signal caught, 0 while none has come; may be read at any time.
  static int Caught();
  // The signal's name, such as "SIGINT".
  static QString SignalName(int Signal);

signals:
  void Interrupted();

private:
  void Drain();

  int FPipe[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> FNotifier;
};

} // namespace vantorel::cli
