// An AI answer without end from a loopback server that sends as fast as the loopback allows, read by our Ollama
// client until its limit, against a bare reply of the network layer that the same loop reads and aborts at the same
// limit. Prints, for each: the bytes the server got out, the bytes the process read (read calls of all its threads,
// from /proc), the process's memory at rest, at its peak and after the end, and how long the request took. A busy
// main thread (as in an IDE that shows each piece) is played by a pause of --busy-ms on each turn of the reader.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>
#include <cstdio>
#include <functional>
#include <malloc.h>

#include "ai/clients/FloodPeer.h"
#include "ai/clients/OllamaChatRequest.h"
#include "support/ProcessFigures.h"

namespace {

using namespace vantorel;
using test::ProcFigure;

double MiB(qint64 bytes) { return double(bytes) / (1 << 20); }

void Busy(int milliseconds) {
  if (milliseconds <= 0)
    return;
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < milliseconds) {
  }
}

struct TFigures {
  qint64 Sent = 0, Read = 0, Rest = 0, Peak = 0, After = 0, Milliseconds = 0;
  QString End;
};

// Runs one request to its end and takes the figures around it.
TFigures Measure(test::TFloodPeer &server, const std::function<void(std::function<void(QString)>)> &start) {
  const int served = server.Served();
  malloc_trim(0);
  TFigures figures;
  figures.Rest = ProcFigure("status", "VmRSS") * 1024;
  QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
  if (clearRefs.open(QIODevice::WriteOnly))
    clearRefs.write("5");
  clearRefs.close();
  const qint64 readBefore = ProcFigure("io", "rchar");
  QElapsedTimer timer;
  timer.start();
  bool ended = false;
  start([&](const QString &end) {
    figures.End = end;
    ended = true;
  });
  while (!ended)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  figures.Milliseconds = timer.elapsed();
  while (server.Served() == served)
    QThread::msleep(5);
  figures.Sent = server.LastSent();
  figures.Read = ProcFigure("io", "rchar") - readBefore;
  figures.Peak = ProcFigure("status", "VmHWM") * 1024;
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  malloc_trim(0);
  figures.After = ProcFigure("status", "VmRSS") * 1024;
  return figures;
}

void Print(const char *name, const TFigures &f) {
  std::printf("%-28s sent %8.1f MiB  read %8.1f MiB  rest %6.1f MiB  peak %7.1f MiB  after %6.1f MiB  %6lld ms  %s\n",
              name, MiB(f.Sent), MiB(f.Read), MiB(f.Rest), MiB(f.Peak), MiB(f.After), f.Milliseconds,
              qUtf8Printable(f.End));
  std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication application(argc, argv);
  int busyMs = 0;
  int rounds = 3;
  const QStringList arguments = application.arguments();
  for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
    if (arguments[i] == QLatin1String("--busy-ms"))
      busyMs = arguments[i + 1].toInt();
    else if (arguments[i] == QLatin1String("--rounds"))
      rounds = arguments[i + 1].toInt();
  }
  const QByteArray line = R"({"model":"m","created_at":"t","message":{"role":"assistant","content":")" +
                          QByteArray(1000, 'a') + R"("},"done":false})" + '\n';
  test::TFloodPeer server("HTTP/1.1 200 OK\r\nContent-Type: application/x-ndjson\r\nConnection: close\r\n\r\n", line);
  const QString url = QStringLiteral("http://127.0.0.1:%1/api/").arg(server.Port());
  ai::TChatRequest request(url);
  QNetworkAccessManager manager;
  std::printf("An endless answer, limit %lld MiB, main thread busy %d ms per turn\n",
              qint64(ai::THttpStream::MaxAnswerBytes >> 20), busyMs);
  for (int round = 0; round < rounds; ++round) {
    Print("ours (Ollama chat request)", Measure(server, [&](std::function<void(QString)> ended) {
            request.Run([](ai::TChatParams &params) { params.Stream = true; },
                        [&](const ai::TChatResponseResult &, bool &) { Busy(busyMs); }, {},
                        [ended](const ai::TRequestEnd &end) { ended(end.Message); });
          }));
    Print("bare reply of the network", Measure(server, [&](std::function<void(QString)> ended) {
            QNetworkRequest post(QUrl(url + QStringLiteral("chat")));
            post.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
            QNetworkReply *reply = manager.post(post, QByteArrayLiteral(R"({"stream":true})"));
            auto received = std::make_shared<qint64>(0);
            QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, received, ended, busyMs] {
              if (*received > ai::THttpStream::MaxAnswerBytes)
                return; // aborted already
              *received += reply->readAll().size();
              Busy(busyMs);
              if (*received > ai::THttpStream::MaxAnswerBytes) {
                reply->abort();
                reply->deleteLater();
                ended(QStringLiteral("aborted past the limit"));
              }
            });
          }));
  }
  return 0;
}
