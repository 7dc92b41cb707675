// What a hostile page or server costs the host: the peak of this process's memory while an app page fetches an answer
// without end through the host's relay (from a loopback server sending as fast as the machine allows), against a bare
// web view whose page reads the same answer itself and stops after as many bytes as the relay's limit; and while an
// app page tries to send the host 40 messages of 128 MiB, against the bare web view's page making the same messages.
//   QTWEBENGINE_DISABLE_SANDBOX=1 build/bench/browser/vantorel_bench_hostile   (as root)
#include "BarePage.h"
#include "BenchBrowser.h"
#include "ProcessMemory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace vantorel::bench;

namespace {

// The relay's limit, as the README states it.
constexpr qint64 AnswerLimit = qint64(32) << 20;

// Answers every connection on 127.0.0.1 with an endless body, on a thread of its own, until the peer hangs up;
// counts the bytes the peer took.
class TEndlessServer {
public:
  TEndlessServer() {
    FListener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(FListener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(FListener, 8) != 0 ||
        ::getsockname(FListener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
      qFatal("cannot listen on the loopback address");
    FPort = ntohs(address.sin_port);
    FThread = std::thread([this] { Serve(); });
  }
  ~TEndlessServer() {
    ::shutdown(FListener, SHUT_RDWR);
    ::close(FListener);
    FThread.join();
  }

  QString Url() const { return QStringLiteral("http://127.0.0.1:%1/endless").arg(FPort); }
  qint64 TakeSent() { return FSent.exchange(0); }

private:
  void Serve() {
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                            "Access-Control-Allow-Origin: *\r\nConnection: close\r\n\r\n";
    const QByteArray piece(64 << 10, 'x');
    for (;;) {
      const int peer = ::accept(FListener, nullptr, nullptr);
      if (peer < 0)
        return;
      char request[4096];
      (void)::recv(peer, request, sizeof request, 0); // the request is not read further: every answer is the same
      bool open = ::send(peer, head.constData(), size_t(head.size()), MSG_NOSIGNAL) > 0;
      while (open) {
        const ssize_t sent = ::send(peer, piece.constData(), size_t(piece.size()), MSG_NOSIGNAL);
        open = sent > 0;
        if (open)
          FSent += sent;
      }
      ::close(peer);
    }
  }

  int FListener = -1;
  quint16 FPort = 0;
  std::thread FThread;
  std::atomic<qint64> FSent{0};
};

// The page's report and the figures of this process around it.
struct TRun {
  QJsonObject Report;
  double PeakAboveIdleMiB = 0;
  double Seconds = 0;
};

template <typename TRunPage> TRun Measure(TRunPage runPage) {
  const qint64 idleKB = OwnMemoryKB("VmRSS:");
  ResetOwnPeakMemory();
  QElapsedTimer timer;
  timer.start();
  TRun run;
  run.Report = runPage();
  run.Seconds = double(timer.nsecsElapsed()) / 1e9;
  run.PeakAboveIdleMiB = double(OwnMemoryKB("VmHWM:") - idleKB) / 1024;
  return run;
}

QString FetchScript(const QString &url, const QString &report) {
  return QStringLiteral(R"(
async function run() {
  const r = {};
  try {
    const reader = (await fetch('%1')).body.getReader();
    let bytes = 0;
    for (;;) {
      const piece = await reader.read();
      if (piece.done)
        break;
      bytes += piece.value.byteLength;
      if (bytes > %2) {
        reader.cancel();
        break;
      }
    }
    r.outcome = 'read ' + bytes;
  } catch (e) {
    r.outcome = e.name;
  }
  %3
}
run();)")
      .arg(url)
      .arg(AnswerLimit)
      .arg(report);
}

QString FloodScript(const QString &send, const QString &report) {
  return QStringLiteral(R"(
async function run() {
  const r = {refused: 0, answered: 0};
  for (let i = 0; i < 40; ++i) {
    const text = String.fromCharCode(97 + i % 26).repeat(128 * 1024 * 1024);
    try {
      await %1;
      ++r.answered;
    } catch (e) {
      ++r.refused;
    }
  }
  %2
}
run();)")
      .arg(send, report);
}

const QString AppReport = QStringLiteral("window.chrome.webview.postMessage({results: r});");
const QString BareReport = QStringLiteral(
    "new QWebChannel(qt.webChannelTransport, function (c) { c.objects.bench.report(JSON.stringify(r)); });");

QByteArray AppPage(const QString &script) {
  return (QStringLiteral("<!doctype html><body><script>") + script + QStringLiteral("</script></body>")).toUtf8();
}

QString BarePageHtml(const QString &script) {
  return QStringLiteral("<!doctype html><body><script src=\"qrc:///qtwebchannel/qwebchannel.js\"></script><script>") +
         script + QStringLiteral("</script></body>");
}

void Print(const char *what, const TRun &run, const char *detail) {
  std::printf("%-44s %-28s peak %.0f MiB above idle, %.1f s%s\n", what,
              qPrintable(run.Report.isEmpty() ? QStringLiteral("no report") : run.Report.value("outcome").toString()),
              run.PeakAboveIdleMiB, run.Seconds, detail);
}

} // namespace

int main(int argc, char **argv) {
  if (!PrepareBrowserBench())
    return 1;
  QApplication application(argc, argv);
  TEndlessServer server;
  // A text that is the same where a flood sends it: the app's call, and in the bare page a function that takes it.
  const QString appFlood =
      FloodScript(QStringLiteral("vkr.call(10001, {text: text})"),
                  QStringLiteral("r.outcome = r.refused + ' refused, ' + r.answered + ' answered';") + AppReport);
  const QString bareFlood =
      FloodScript(QStringLiteral("Promise.resolve(JSON.stringify({text: text}).length)"),
                  QStringLiteral("r.outcome = r.refused + ' refused, ' + r.answered + ' made';") + BareReport);
  TAppBrowser app({{QStringLiteral("index.html"), AppPage(QStringLiteral("window.chrome.webview.postMessage({results: "
                                                                         "{outcome: 'idle'}});"))},
                   {QStringLiteral("endless.html"), AppPage(FetchScript(server.Url(), AppReport))},
                   {QStringLiteral("flood.html"), AppPage(appFlood)}});
  TBarePage bare;
  app.Run(QStringLiteral("file:///index.html"), 60000);
  bare.RunHtml(BarePageHtml(QStringLiteral("var r = {outcome: 'idle'};") + BareReport), 60000);
  std::printf("answer without end from a loopback server; limit %lld MiB\n", AnswerLimit >> 20);
  for (int round = 1; round <= 3; ++round) {
    server.TakeSent();
    const TRun relayed = Measure([&] { return app.Run(QStringLiteral("file:///endless.html"), 120000); });
    const QString relayedSent =
        QStringLiteral(", server sent %1 MiB").arg(double(server.TakeSent()) / (1 << 20), 0, 'f', 0);
    Print("  app page, through the host's relay:", relayed, qPrintable(relayedSent));
    const TRun own = Measure([&] { return bare.RunHtml(BarePageHtml(FetchScript(server.Url(), BareReport)), 120000); });
    const QString ownSent =
        QStringLiteral(", server sent %1 MiB").arg(double(server.TakeSent()) / (1 << 20), 0, 'f', 0);
    Print("  bare web view, the engine's own fetch:", own, qPrintable(ownSent));
    std::printf("  round %d\n", round);
  }
  std::printf("40 messages of 128 MiB from the page\n");
  Print("  app page, to the host:", Measure([&] { return app.Run(QStringLiteral("file:///flood.html"), 600000); }), "");
  Print("  bare web view, the same messages made:",
        Measure([&] { return bare.RunHtml(BarePageHtml(bareFlood), 600000); }), "");
  return 0;
}
