#include "cli/InterruptSignals.h"

#include <QSocketNotifier>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace vantorel::cli {

namespace {

constexpr std::array<int, 4> Signals = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// Touched by the handler: lock-free atomics only, so that reading and writing them is safe inside it.
std::atomic<int> GCaught{0};
std::atomic<int> GWriteEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

std::array<struct sigaction, Signals.size()> GPrevious{};

// Only what is safe in a signal handler: an atomic store and a write to the pipe whose other end wakes the event
// loop.
extern "C" void OnSignal(int signal) {
  const int savedErrno = errno;
  int none = 0;
  GCaught.compare_exchange_strong(none, signal);
  const int fd = GWriteEnd.load();
  const char byte = 1;
  if (fd >= 0 && ::write(fd, &byte, 1) < 0) {
    // A full pipe already holds a wake-up.
  }
  errno = savedErrno;
}

} // namespace

TInterruptSignals::TInterruptSignals() {
  GCaught = 0;
  if (::pipe2(FPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
    GWriteEnd = FPipe[1];
    FNotifier = std::make_unique<QSocketNotifier>(FPipe[0], QSocketNotifier::Read);
    connect(FNotifier.get(), &QSocketNotifier::activated, this, [this] { Drain(); });
  }
  struct sigaction action{};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // Calls the build was waiting in (a tool it runs, a write) go on; the build stops at its next check.
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < Signals.size(); ++i)
    ::sigaction(Signals[i], &action, &GPrevious[i]);
}

TInterruptSignals::~TInterruptSignals() {
  for (size_t i = 0; i < Signals.size(); ++i)
    ::sigaction(Signals[i], &GPrevious[i], nullptr);
  GWriteEnd = -1;
  FNotifier.reset();
  for (const int fd : FPipe)
    if (fd >= 0)
      ::close(fd);
}

int TInterruptSignals::Caught() { return GCaught.load(); }

QString TInterruptSignals::SignalName(int Signal) {
  switch (Signal) {
  case SIGINT: return QStringLiteral("SIGINT");
  case SIGTERM: return QStringLiteral("SIGTERM");
  case SIGHUP: return QStringLiteral("SIGHUP");
  case SIGPIPE: return QStringLiteral("SIGPIPE");
  default: return QString::number(Signal);
  }
}

void TInterruptSignals::Drain() {
  char bytes[64];
  while (::read(FPipe[0], bytes, sizeof bytes) > 0) {
  }
  emit Interrupted();
}

} // namespace vantorel::cli
