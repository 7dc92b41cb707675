#pragma once

#include <QByteArray>
#include <atomic>
#include <thread>

namespace vantorel::test {

// An HTTP peer on 127.0.0.1 that answers each request with a head and then the same bytes without end, written
// with blocking sends on a thread of its own: as fast as the loopback goes, far faster than the event-driven peer.
// It serves one connection at a time, until the client hangs up, and stops when destroyed.
class TFloodPeer {
public:
  TFloodPeer(const QByteArray &head, const QByteArray &repeated);
  ~TFloodPeer();
  TFloodPeer(const TFloodPeer &) = delete;
  TFloodPeer &operator=(const TFloodPeer &) = delete;

  quint16 Port() const { return FPort; }
  // Connections served to their end so far, and the bytes the last of them got out (into the system's buffers).
  int Served() const { return FServed; }
  qint64 LastSent() const { return FLastSent; }

private:
  void Serve();

  int FListener = -1;
  quint16 FPort = 0;
  QByteArray FHead;
  QByteArray FBlock;
  std::atomic<int> FServed{0};
  std::atomic<qint64> FLastSent{0};
  std::thread FThread;
};

} // namespace vantorel::test
