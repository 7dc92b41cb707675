// Times the IDE from process start to its main window shown (the IDE says when, with VANTOREL_STARTUP_TRACE set),
// alternating with a bare main window that loads the same browser-host module first, and prints the medians and
// their ratio beside the 2 s the IDE should start within. Each run has a HOME of its own, so every start is a first
// start of its own single instance. It prints figures only; nothing passes or fails on time.
#include "Median.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using vantorel::bench::Median;

const QByteArray WindowShown = "vantorel-startup window-shown ";

// Seconds from start to the trace line, or -1 when it never came.
double TimeStart(const QString &program, const QStringList &arguments) {
  QTemporaryDir home;
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("HOME"), home.path());
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
  environment.insert(QStringLiteral("VANTOREL_STARTUP_TRACE"), QStringLiteral("1"));
  process.setProcessEnvironment(environment);
  process.setStandardOutputFile(QProcess::nullDevice());
  const qint64 started = QDateTime::currentMSecsSinceEpoch();
  process.start(program, arguments);
  QByteArray errors;
  double seconds = -1;
  QElapsedTimer limit;
  limit.start();
  while (seconds < 0 && limit.elapsed() < 60000 && process.state() != QProcess::NotRunning) {
    process.waitForReadyRead(100);
    errors += process.readAllStandardError();
    const qsizetype at = errors.indexOf(WindowShown);
    if (at >= 0 && errors.indexOf('\n', at) > at)
      seconds = (errors.mid(at + WindowShown.size()).split('\n')[0].toLongLong() - started) / 1000.0;
  }
  process.kill();
  process.waitForFinished();
  return seconds;
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication application(argc, argv);
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::printf("no DISPLAY: both programs run on the offscreen platform (run under xvfb-run for an X server)\n");
  }
  const QString dist = QStringLiteral(VANTOREL_DIST_DIR "/");
  const QString ide = dist + QStringLiteral("Vantorel");
  const QString bare = QStringLiteral(VANTOREL_BARE_IDE_WINDOW);
  const QString module = dist + QStringLiteral("Binaries/Win64/WebView2Loader.dll");
  std::vector<double> ideSeconds, bareSeconds;
  for (int run = 0; run < runs; ++run) {
    // Taking turns going first keeps the file cache from favouring one of them.
    const bool ideFirst = run % 2 == 0;
    for (const bool isIde : {ideFirst, !ideFirst}) {
      const double seconds = isIde ? TimeStart(ide, {}) : TimeStart(bare, {module});
      if (seconds < 0) {
        std::printf("%s did not show its window\n", isIde ? "the IDE" : "the bare window");
        return 1;
      }
      (isIde ? ideSeconds : bareSeconds).push_back(seconds);
    }
  }
  const double ideMedian = Median(ideSeconds), bareMedian = Median(bareSeconds);
  std::printf("median start to first shown window over %d runs: IDE %.3f s, bare window %.3f s, ratio %.2f "
              "(the IDE should show within 2 s)\n",
              runs, ideMedian, bareMedian, ideMedian / bareMedian);
  return 0;
}
