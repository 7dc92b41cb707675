// Times a build in the IDE (its compile runner with the messages pane and the progress window, in a shown main
// window) against the command-line compiler on the same generated app (2,000 files by default) in the same run: an
// untimed build of each first, then rounds in which the two take turns going first, every build after a sync. Prints
// each round, the medians, their ratio and the longest stall of the window's thread during the IDE's builds (the
// longest gap between the turns of a 1 ms timer), with the longest time that thread itself was busy between two
// turns (its CPU time: on a loaded machine a gap is also the time the thread waited for a core). Figures only;
// nothing passes or fails on time.
#include "GeneratedApp.h"
#include "Median.h"
#include "ide/compile/CompileRunner.h"
#include "ide/compile/ProgramMessagesDockForm.h"
#include "shared/config/ProgramConfig.h"
#include "shared/core/ProgramPaths.h"
#include "shared/i18n/I18nModule.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <unistd.h>
#include <vector>

using namespace vantorel;
using namespace vantorel::bench;

namespace {

struct TIdeSample {
  double Seconds = 0;
  double LongestStallMs = 0;
  double LongestBusyMs = 0;
  bool Success = false;
};

// The calling thread's time on the CPU so far, in ms.
double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// One build through the IDE's runner, while a 1 ms timer notes the longest time the window's thread did not come
// round to it.
TIdeSample RunIde(ide::TCompileRunner &runner, const QString &project) {
  sync();
  QElapsedTimer total, sinceTick;
  qint64 longest = 0;
  double cpuAtTick = ThreadCpuMs(), longestBusy = 0;
  const auto turn = [&] {
    longest = std::max(longest, sinceTick.restart());
    const double cpu = ThreadCpuMs();
    longestBusy = std::max(longestBusy, cpu - cpuAtTick);
    cpuAtTick = cpu;
  };
  QTimer tick;
  tick.setInterval(1);
  QObject::connect(&tick, &QTimer::timeout, turn);
  total.start();
  sinceTick.start();
  tick.start();
  const bool success = runner.CompileCurrentApp(project, QStringLiteral("Bench"));
  turn();
  return {double(total.nsecsElapsed()) / 1e9, double(longest), longestBusy, success};
}

} // namespace

int main(int argc, char **argv) {
  QTemporaryDir work, home;
  if (!work.isValid() || !home.isValid())
    return 1;
  // Both sides keep their settings and temporary files in the same user folder of their own.
  qputenv("HOME", QFile::encodeName(home.path()));
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const TOptions options = ParseOptions(QCoreApplication::arguments(), {2000, 32, 5});
  const QString dist = QStringLiteral(VANTOREL_DIST_DIR "/");
  const QString appDir = work.path() + "/app/";
  std::printf("Generating %d files of %d KiB in %s\n", options.Files, options.KiB, qUtf8Printable(appDir));
  if (!GenerateApp(appDir, options.Files, options.KiB))
    return 1;
  const QString project = appDir + "Bench.vkr";
  const QStringList cli = {dist + "VantorelCLI", project};

  TProgramPaths::SetProgramDirPath(dist);
  TProgramConfig config(home.path() + "/General.xml");
  TI18nModule i18n(config);
  QMainWindow window;
  auto *messages = new ide::TProgramMessagesDockForm;
  window.setCentralWidget(messages);
  window.resize(1000, 700);
  window.show();
  ide::TCompileRunner runner(*messages, window, config.SigningTools, &TI18nModule::Tr);

  // Untimed builds first: caches warm, the first output in place for both.
  if (const TSample sample = RunMeasured(cli, home.path()); sample.ExitCode != 0) {
    std::printf("VantorelCLI failed with exit code %d (is the installation folder %s complete?)\n", sample.ExitCode,
                qUtf8Printable(dist));
    return 1;
  }
  if (!RunIde(runner, project).Success) {
    std::printf("The IDE's build failed\n");
    return 1;
  }
  std::vector<double> cliSeconds, ideSeconds, stalls, busy;
  for (int run = 0; run < options.Runs; ++run) {
    for (int turn = 0; turn < 2; ++turn) {
      if ((run + turn) % 2 == 0) {
        const TSample sample = RunMeasured(cli, home.path());
        if (sample.ExitCode != 0)
          return 1;
        cliSeconds.push_back(sample.Seconds);
      } else {
        const TIdeSample sample = RunIde(runner, project);
        if (!sample.Success)
          return 1;
        ideSeconds.push_back(sample.Seconds);
        stalls.push_back(sample.LongestStallMs);
        busy.push_back(sample.LongestBusyMs);
      }
    }
    std::printf(
        "run %d (%s first): VantorelCLI %.3f s, IDE %.3f s, longest stall of the window %.0f ms (busy %.1f ms)\n",
        run + 1, run % 2 == 0 ? "VantorelCLI" : "IDE", cliSeconds.back(), ideSeconds.back(), stalls.back(),
        busy.back());
    std::fflush(stdout);
  }
  const double cliMedian = Median(cliSeconds), ideMedian = Median(ideSeconds);
  std::printf("app: %d files, %.1f MiB\n", options.Files, options.Files * double(options.KiB) / 1024);
  std::printf("median VantorelCLI: %.3f s\n", cliMedian);
  std::printf("median IDE: %.3f s, ratio to VantorelCLI %.2f\n", ideMedian, ideMedian / cliMedian);
  std::printf("longest stall of the window during the IDE's builds: median %.0f ms, highest %.0f ms\n", Median(stalls),
              *std::max_element(stalls.begin(), stalls.end()));
  std::printf("longest the window's thread was busy between two turns: median %.1f ms, highest %.1f ms\n", Median(busy),
              *std::max_element(busy.begin(), busy.end()));
  return 0;
}
