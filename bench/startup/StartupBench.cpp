// Times a minimal compiled app from process start to its start page's load-finished (the runtime says when, with
// VANTOREL_STARTUP_TRACE set), alternating with a bare web view of ours on the same page from disk, and prints the
// medians, their ratio and the peak memory of both, every process of the engine counted: proportional set size
// (pages shared between processes count once, split between them; other programs that share the libraries at the
// same time lower it) and private memory (no shared page at all, steady whatever else runs). Then the same for an
// app that carries a large file, to show what its archive costs in memory. It prints figures only; nothing passes
// or fails on time.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <unistd.h>
#include <cstdio>
#include <vector>

namespace {

const QByteArray kLoadFinished = "vantorel-startup load-finished ";

struct TOptions {
  int Runs = 7;
  int LargeMiB = 200;
};

struct TMemory {
  double PssMiB = 0;
  double PrivateMiB = 0;
};

struct TSample {
  double Seconds = -1; // -1: the page never loaded
  TMemory Peak;
};

bool WriteFile(const QString &path, const QByteArray &bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadProcFile(qint64 pid, const char *name) {
  QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The process and everything it started, at this moment.
QList<qint64> ProcessTree(qint64 root) {
  QHash<qint64, qint64> parents;
  for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool number = false;
    const qint64 pid = entry.toLongLong(&number);
    const QByteArray stat = number ? ReadProcFile(pid, "stat") : QByteArray();
    if (!stat.isEmpty())
      parents.insert(pid, stat.mid(stat.lastIndexOf(')') + 2).split(' ').value(1).toLongLong());
  }
  QList<qint64> tree{root};
  for (qsizetype i = 0; i < tree.size(); ++i)
    for (auto it = parents.cbegin(); it != parents.cend(); ++it)
      if (it.value() == tree[i])
        tree << it.key();
  return tree;
}

TMemory TreeMemory(qint64 root) {
  qint64 pssKiB = 0, privateKiB = 0;
  const auto kib = [](const QByteArray &line) {
    return line.mid(line.indexOf(':') + 1).trimmed().split(' ')[0].toLongLong();
  };
  for (const qint64 pid : ProcessTree(root))
    for (const QByteArray &line : ReadProcFile(pid, "smaps_rollup").split('\n')) {
      if (line.startsWith("Pss:"))
        pssKiB += kib(line);
      else if (line.startsWith("Private_Clean:") || line.startsWith("Private_Dirty:"))
        privateKiB += kib(line);
    }
  return {pssKiB / 1024.0, privateKiB / 1024.0};
}

void KillTree(QProcess &process) {
  for (const qint64 pid : ProcessTree(process.processId()))
    ::kill(pid_t(pid), SIGKILL);
  process.waitForFinished();
}

// Starts the program, samples the memory of its processes until its page has loaded and for settleMs after.
TSample Measure(const QString &program, const QStringList &arguments, const QString &home, int settleMs = 1000) {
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
    const TMemory now = TreeMemory(process.processId());
    sample.Peak.PssMiB = std::max(sample.Peak.PssMiB, now.PssMiB);
    sample.Peak.PrivateMiB = std::max(sample.Peak.PrivateMiB, now.PrivateMiB);
    const qsizetype at = output.indexOf(kLoadFinished);
    if (at >= 0 && sample.Seconds < 0) {
      const QByteArray stamp = output.mid(at + kLoadFinished.size()).split(' ').value(0);
      sample.Seconds = (stamp.toLongLong() - started) / 1000.0;
      settle.start();
    }
    if (sample.Seconds >= 0 && settle.elapsed() >= settleMs)
      break;
  }
  KillTree(process);
  return sample;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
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

bool Compile(const QString &cli, const QString &project, const QString &home) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("HOME"), home);
  process.setProcessEnvironment(environment);
  process.start(cli, {project});
  return process.waitForFinished(600000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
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
  const QStringList bare = {appDir + "index.html", work.path() + "/bare-profile"};
  std::vector<double> appSeconds, bareSeconds, appPss, barePss, appPrivate, barePrivate;
  // One start of each first, so that both find their profile and the system's caches as later starts do.
  Measure(app, {}, home.path());
  Measure(QStringLiteral(VANTOREL_BARE_VIEW), bare, home.path());
  for (int run = 0; run < options.Runs; ++run) {
    const TSample ours = Measure(app, {}, home.path());
    const TSample view = Measure(QStringLiteral(VANTOREL_BARE_VIEW), bare, home.path());
    if (ours.Seconds < 0 || view.Seconds < 0) {
      std::printf("run %d: a page did not load (compiled app %.3f s, bare view %.3f s)\n", run + 1, ours.Seconds,
                  view.Seconds);
      return 1;
    }
    appSeconds.push_back(ours.Seconds);
    bareSeconds.push_back(view.Seconds);
    appPss.push_back(ours.Peak.PssMiB);
    barePss.push_back(view.Peak.PssMiB);
    appPrivate.push_back(ours.Peak.PrivateMiB);
    barePrivate.push_back(view.Peak.PrivateMiB);
    std::printf("run %d: compiled app %.3f s (peak %.1f MiB PSS, %.1f MiB private), bare view %.3f s (peak %.1f "
                "MiB PSS, %.1f MiB private)\n",
                run + 1, ours.Seconds, ours.Peak.PssMiB, ours.Peak.PrivateMiB, view.Seconds, view.Peak.PssMiB,
                view.Peak.PrivateMiB);
    std::fflush(stdout);
  }
  const double appMedian = Median(appSeconds), bareMedian = Median(bareSeconds);
  std::printf("median start to load-finished: compiled app %.3f s, bare view %.3f s, ratio %.2f\n", appMedian,
              bareMedian, appMedian / bareMedian);
  const double appPssMedian = Median(appPss), barePssMedian = Median(barePss);
  const double appPrivateMedian = Median(appPrivate), barePrivateMedian = Median(barePrivate);
  std::printf("median peak memory, all processes, PSS: compiled app %.1f MiB, bare view %.1f MiB, ratio %.2f\n",
              appPssMedian, barePssMedian, appPssMedian / barePssMedian);
  std::printf("median peak memory, all processes, private: compiled app %.1f MiB, bare view %.1f MiB, ratio %.2f\n",
              appPrivateMedian, barePrivateMedian, appPrivateMedian / barePrivateMedian);

  if (options.LargeMiB > 0) {
    if (!GenerateApp(largeDir, "{STARTUP-BENCH-LARGE}", page, options.LargeMiB) ||
        !Compile(dist + "VantorelCLI", largeDir + "Startup.vkr", home.path())) {
      std::printf("Compiling the large app failed\n");
      return 1;
    }
    QFile::remove(largeDir + "data/large.bin");
    const TSample large = Measure(largeDir + "Startup_Win64.exe", {}, home.path());
    std::printf("app carrying %d MiB: start to load-finished %.3f s, peak memory %.1f MiB PSS (%+.1f MiB against the "
                "minimal app), %.1f MiB private (%+.1f MiB)\n",
                options.LargeMiB, large.Seconds, large.Peak.PssMiB, large.Peak.PssMiB - appPssMedian,
                large.Peak.PrivateMiB, large.Peak.PrivateMiB - appPrivateMedian);
  }
  return 0;
}
