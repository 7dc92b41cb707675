#include "FloodPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vantorel::test {

namespace {

// Reads the request's head and its body of Content-Length bytes; false when the client went first.
bool ReadRequest(int client) {
  QByteArray request;
  char buffer[4096];
  qsizetype headEnd = -1;
  qsizetype length = 0;
  while (headEnd < 0 || request.size() < headEnd + 4 + length) {
    const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
    if (got <= 0)
      return false;
    request.append(buffer, got);
    if (headEnd >= 0 || (headEnd = request.indexOf("\r\n\r\n")) < 0)
      continue;
    const QByteArray head = request.left(headEnd).toLower();
    const qsizetype at = head.indexOf("\ncontent-length:");
    if (at >= 0)
      length = head.mid(at + 16, head.indexOf('\r', at + 1) - at - 16).trimmed().toLongLong();
  }
  return true;
}

bool SendAll(int client, const QByteArray &bytes, qint64 &sent) {
  for (qsizetype from = 0; from < bytes.size();) {
    const ssize_t written = ::send(client, bytes.constData() + from, size_t(bytes.size() - from), MSG_NOSIGNAL);
    if (written <= 0)
      return false;
    from += written;
    sent += written;
  }
  return true;
}

} // namespace

TFloodPeer::TFloodPeer(const QByteArray &head, const QByteArray &repeated) : FHead(head) {
  // Blocks of about 1 MiB: few calls, so the sending is as fast as the loopback takes it.
  FBlock = repeated.repeated(qMax<qsizetype>(1, (1 << 20) / qMax<qsizetype>(1, repeated.size())));
  FListener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(FListener, reinterpret_cast<sockaddr *>(&address), length) == 0 && ::listen(FListener, 4) == 0 &&
      ::getsockname(FListener, reinterpret_cast<sockaddr *>(&address), &length) == 0)
    FPort = ntohs(address.sin_port);
  FThread = std::thread([this] { Serve(); });
}

TFloodPeer::~TFloodPeer() {
  ::shutdown(FListener, SHUT_RDWR);
  ::close(FListener);
  FThread.join();
}

void TFloodPeer::Serve() {
  for (;;) {
    const int client = ::accept(FListener, nullptr, nullptr);
    if (client < 0)
      return;
    // What the system holds on this side stays small, so the bytes sent are near those the client read.
    const int sendBuffer = 256 << 10;
    ::setsockopt(client, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
    qint64 sent = 0;
    // A client that never hangs up gets 1 GiB, then the end: a test of a fault does not take the machine's memory.
    if (ReadRequest(client) && SendAll(client, FHead, sent))
      while (sent < (qint64(1) << 30) && SendAll(client, FBlock, sent)) {
      }
    ::close(client);
    FLastSent = sent;
    ++FServed;
  }
}

} // namespace vantorel::test
