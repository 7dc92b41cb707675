// Times compiled apps from process start to their start page's load-finished (the runtime says when, with
// VANTOREL_STARTUP_TRACE set), alternating with a bare web view of ours on the same app folder from disk, and prints
// the medians, their ratio and the peak memory of both, every process of the engine counted: proportional set size
// (pages shared between processes count once, split between them; other programs that share the libraries at the
// same time lower it) and private memory (no shared page at all, steady whatever else runs). Two apps: a minimal
// one, and a real-sized one whose page loads a 5 MB script bundle and 200 small files. Then an app that carries a
// large file, measured the same way, to show what its archive costs in memory against the minimal app. It prints
// figures only; nothing passes or fails on time.
#include "Median.h"
#include "ProcessMemory.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <unistd.h>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

namespace {

const QByteArray LoadFinished = "vantorel-startup load-finished ";

struct TOptions {
  int Runs = 7;
  int LargeMiB = 200;
};

// The real-sized app: a script bundle of this size and this many small files, all loaded by its start page.
constexpr qsizetype BundleBytes = 5 * 1024 * 1024;
constexpr int SmallFiles = 200;

using vantorel::bench::Median;
using vantorel::bench::ProcessTree;
using vantorel::bench::TreeMemory;
using TMemory = vantorel::bench::TProcessMemory;

struct TSample {
  double Seconds = -1; // -1: the page never loaded
  TMemory Peak;
};

bool WriteFile(const QString &path, const QByteArray &bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

void KillTree(QProcess &process) {
  for (const qint64 pid : ProcessTree(process.processId()))
    ::kill(pid_t(pid), SIGKILL);
  process.waitForFinished();
}

// What one start measures. Reading a process's memory walks its page tables under the lock that its mappings take,
// so sampling while a program loads its libraries slows it: the times come from starts that are not sampled.
enum class TMeasure { Time, Memory };

// Starts the program and waits until its page has loaded; for TMeasure::Memory, samples the memory of its processes
// all along and for a second after.
TSample Measure(const QString &program, const QStringList &arguments, const QString &home,
                TMeasure what = TMeasure::Memory) {
  const int settleMs = what == TMeasure::Memory ? 1000 : 0;
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("HOME"), home);
  environment.insert(QStringLiteral("VANTOREL_STARTUP_TRACE"), QStringLiteral("1"));
  process.setProcessEnvironment(environment);
  process.setStandardOutputFile(QProcess::nullDevice());
  const qint64 started = QDateTime::currentMSecsSinceEpoch();
  process.start(program, arguments);
  TSample sample;
  if (!process.waitForStarted())
    return sample;
  QByteArray output;
  QElapsedTimer settle;
  QElapsedTimer limit;
  limit.start();
  while (limit.elapsed() < 120000 && process.state() == QProcess::Running) {
    process.waitForReadyRead(20);
    output += process.readAllStandardError();
    if (what == TMeasure::Memory) {
      const TMemory now = TreeMemory(process.processId());
      sample.Peak.PssMiB = std::max(sample.Peak.PssMiB, now.PssMiB);
      sample.Peak.PrivateMiB = std::max(sample.Peak.PrivateMiB, now.PrivateMiB);
    }
    const qsizetype at = output.indexOf(LoadFinished);
    if (at >= 0 && sample.Seconds < 0) {
      const QByteArray stamp = output.mid(at + LoadFinished.size()).split(' ').value(0);
      sample.Seconds = (stamp.toLongLong() - started) / 1000.0;
      settle.start();
    }
    if (sample.Seconds >= 0 && settle.elapsed() >= settleMs)
      break;
  }
  KillTree(process);
  return sample;
}

// An app folder with its project file; the large app carries one file of random bytes besides its page.
bool GenerateApp(const QString &appDir, const QString &appID, const QByteArray &page, int largeMiB) {
  if (largeMiB > 0) {
    QByteArray bytes(qsizetype(largeMiB) * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    if (!WriteFile(appDir + "data/large.bin", bytes))
      return false;
  }
  return WriteFile(appDir + "index.html", page) &&
         WriteFile(appDir + "Startup.vkr", "<Vantorel><App><ID>" + appID.toUtf8() +
                                               "</ID><Name>Startup</Name><IndexHtml>index.html</IndexHtml>"
                                               "<OutputWin32>0</OutputWin32></App></Vantorel>");
}

// A bundle as build tools write them: many small modules in one script, each a function run once at the end.
QByteArray ScriptBundle(qsizetype bytes) {
  QByteArray bundle = "var modules = [];\n";
  for (int module = 0; bundle.size() < bytes; ++module)
    bundle += QStringLiteral("modules.push(function (exports) {\n"
                             "  var table = [%1, %2, %3, %4];\n"
                             "  exports.name = 'module%1';\n"
                             "  exports.sum = function (n) { var s = 0; for (var i = 0; i < n; ++i) s += table[i & 3]; "
                             "return s; };\n"
                             "  exports.label = function (text) { return exports.name + ':' + text.toUpperCase(); };\n"
                             "});\n")
                  .arg(module)
                  .arg(module * 7 % 1009)
                  .arg(module * 13 % 2003)
                  .arg(module * 31 % 4001)
                  .toUtf8();
  bundle += "var loaded = modules.map(function (m) { var e = {}; m(e); return e; });\n"
            "document.getElementById('status').textContent = loaded.length + ' modules, ' + loaded[7].sum(10);\n";
  return bundle;
}

// The real-sized app's folder: its start page loads the bundle and the small files, half style sheets, half images.
bool GenerateRealSizedApp(const QString &appDir) {
  QByteArray head, body;
  for (int i = 0; i < SmallFiles; ++i) {
    const QByteArray number = QByteArray::number(i).rightJustified(3, '0');
    if (i % 2 == 0) {
      head += "<link rel=\"stylesheet\" href=\"css/part" + number + ".css\">\n";
      if (!WriteFile(appDir + "css/part" + number + ".css", ".part" + number + " { color: #" +
                                                                QByteArray::number(0x100000 + i * 997, 16) +
                                                                "; margin: " + QByteArray::number(i % 9) + "px; }\n"))
        return false;
    } else {
      body += "<img src=\"img/icon" + number + ".svg\" width=\"16\" height=\"16\" alt=\"\">\n";
      if (!WriteFile(appDir + "img/icon" + number + ".svg",
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16 16\"><circle cx=\"8\" cy=\"8\" r=\"" +
                         QByteArray::number(1 + i % 7) + "\" fill=\"#36c\"/></svg>\n"))
        return false;
    }
  }
  const QByteArray page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Startup</title>\n" + head +
                          "</head><body><h1>Startup</h1><p id=\"status\"></p>\n" + body +
                          "<script src=\"js/bundle.js\"></script></body></html>";
  return WriteFile(appDir + "js/bundle.js", ScriptBundle(BundleBytes)) &&
         GenerateApp(appDir, "{STARTUP-BENCH-REAL}", page, 0);
}

bool Compile(const QString &cli, const QString &project, const QString &home) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("HOME"), home);
  process.setProcessEnvironment(environment);
  process.start(cli, {project});
  return process.waitForFinished(600000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Starts the compiled app and the bare view on the same page in turns, for the time and then for the memory, and
// prints the runs, the medians and their ratio.
// Gives the compiled app's median peak memory; nothing when a page did not load.
std::optional<TMemory> CompareWithBareView(const char *label, const QString &app, const QString &page,
                                           const QString &workDir, const QString &home, int runs) {
  const QStringList bare = {page, workDir + "/bare-profile"};
  std::vector<double> appSeconds, bareSeconds, appPss, barePss, appPrivate, barePrivate;
  // One start of each first, so that both find their profile and the system's caches as later starts do.
  Measure(app, {}, home);
  Measure(QStringLiteral(VANTOREL_BARE_VIEW), bare, home);
  for (int run = 0; run < runs; ++run) {
    // Each goes first in every other run, so that neither gets the machine's quieter moments by its place.
    const auto measureBoth = [&](TMeasure what) {
      std::pair<TSample, TSample> samples; // the compiled app's, the bare view's
      for (int turn = 0; turn < 2; ++turn) {
        if ((turn == 0) == (run % 2 == 0))
          samples.first = Measure(app, {}, home, what);
        else
          samples.second = Measure(QStringLiteral(VANTOREL_BARE_VIEW), bare, home, what);
      }
      return samples;
    };
    auto [ours, view] = measureBoth(TMeasure::Time);
    const auto [oursMemory, viewMemory] = measureBoth(TMeasure::Memory);
    ours.Peak = oursMemory.Peak;
    view.Peak = viewMemory.Peak;
    if (ours.Seconds < 0 || view.Seconds < 0) {
      std::printf("%s, run %d: a page did not load (compiled app %.3f s, bare view %.3f s)\n", label, run + 1,
                  ours.Seconds, view.Seconds);
      return std::nullopt;
    }
    appSeconds.push_back(ours.Seconds);
    bareSeconds.push_back(view.Seconds);
    appPss.push_back(ours.Peak.PssMiB);
    barePss.push_back(view.Peak.PssMiB);
    appPrivate.push_back(ours.Peak.PrivateMiB);
    barePrivate.push_back(view.Peak.PrivateMiB);
    std::printf("%s, run %d: compiled app %.3f s (peak %.1f MiB PSS, %.1f MiB private), bare view %.3f s (peak "
                "%.1f MiB PSS, %.1f MiB private)\n",
                label, run + 1, ours.Seconds, ours.Peak.PssMiB, ours.Peak.PrivateMiB, view.Seconds, view.Peak.PssMiB,
                view.Peak.PrivateMiB);
    std::fflush(stdout);
  }
  const double appMedian = Median(appSeconds), bareMedian = Median(bareSeconds);
  std::printf("%s, median start to load-finished: compiled app %.3f s, bare view %.3f s, ratio %.2f\n", label,
              appMedian, bareMedian, appMedian / bareMedian);
  const TMemory appMemory{Median(appPss), Median(appPrivate)};
  const double barePssMedian = Median(barePss), barePrivateMedian = Median(barePrivate);
  std::printf("%s, median peak memory, all processes, PSS: compiled app %.1f MiB, bare view %.1f MiB, ratio %.2f\n",
              label, appMemory.PssMiB, barePssMedian, appMemory.PssMiB / barePssMedian);
  std::printf("%s, median peak memory, all processes, private: compiled app %.1f MiB, bare view %.1f MiB, ratio "
              "%.2f\n",
              label, appMemory.PrivateMiB, barePrivateMedian, appMemory.PrivateMiB / barePrivateMedian);
  std::fflush(stdout);
  return appMemory;
}

TOptions ParseOptions(const QStringList &arguments) {
  TOptions options;
  for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
    const int value = arguments[i + 1].toInt();
    if (arguments[i] == "--runs")
      options.Runs = value;
    else if (arguments[i] == "--large-mib")
      options.LargeMiB = value;
  }
  return options;
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication application(argc, argv);
  const TOptions options = ParseOptions(QCoreApplication::arguments());
  // Headless where there is no display; the engine's sandbox refuses root.
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  if (::geteuid() == 0)
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  const QString dist = QStringLiteral(VANTOREL_DIST_DIR "/");
  QTemporaryDir work, home;
  if (!work.isValid() || !home.isValid())
    return 1;
  const QString appDir = work.path() + "/app/";
  const QString largeDir = work.path() + "/large/";
  const QByteArray page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Startup</title></head>"
                          "<body><h1>Startup</h1></body></html>";
  if (!GenerateApp(appDir, "{STARTUP-BENCH}", page, 0) ||
      !Compile(dist + "VantorelCLI", appDir + "Startup.vkr", home.path())) {
    std::printf("Compiling the minimal app failed (is the installation folder %s complete?)\n", qUtf8Printable(dist));
    return 1;
  }

  const QString app = appDir + "Startup_Win64.exe";
  std::printf("hello-world compiled app: %.2f MiB (%lld bytes)\n", QFileInfo(app).size() / 1048576.0,
              QFileInfo(app).size());
  const std::optional<TMemory> minimal =
      CompareWithBareView("minimal app", app, appDir + "index.html", work.path(), home.path(), options.Runs);
  if (!minimal)
    return 1;
  const QString realDir = work.path() + "/real/";
  if (!GenerateRealSizedApp(realDir) || !Compile(dist + "VantorelCLI", realDir + "Startup.vkr", home.path())) {
    std::printf("Compiling the real-sized app failed\n");
    return 1;
  }
  std::printf("real-sized app: %.2f MiB script bundle and %d small files, compiled app %.2f MiB\n",
              BundleBytes / 1048576.0, SmallFiles, QFileInfo(realDir + "Startup_Win64.exe").size() / 1048576.0);
  if (!CompareWithBareView("real-sized app", realDir + "Startup_Win64.exe", realDir + "index.html", work.path(),
                           home.path(), options.Runs))
    return 1;

  if (options.LargeMiB > 0) {
    if (!GenerateApp(largeDir, "{STARTUP-BENCH-LARGE}", page, options.LargeMiB) ||
        !Compile(dist + "VantorelCLI", largeDir + "Startup.vkr", home.path())) {
      std::printf("Compiling the large app failed\n");
      return 1;
    }
    QFile::remove(largeDir + "data/large.bin");
    const QByteArray label = QStringLiteral("app carrying %1 MiB").arg(options.LargeMiB).toUtf8();
    const std::optional<TMemory> large =
        CompareWithBareView(label.constData(), largeDir + "Startup_Win64.exe", largeDir + "index.html", work.path(),
                            home.path(), options.Runs);
    if (!large)
      return 1;
    std::printf("%s, median peak memory against the minimal app's: %+.1f MiB PSS, %+.1f MiB private\n",
                label.constData(), large->PssMiB - minimal->PssMiB, large->PrivateMiB - minimal->PrivateMiB);
  }
  return 0;
}
