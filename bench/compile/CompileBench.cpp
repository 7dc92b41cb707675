// Times the command-line compiler on a generated app folder (x64 only) against the same work done by a copy of the
// runtime stub, Info-ZIP ("zip -q -r -D -0 -e -P") on exactly the files the compiler packs (the app folder without the
// project file and the compiled app, the browser-host module, the settings and the page script) and the archive
// appended to the copy, once as it is and once synced to disk as our output is; runs alternate. It checks that both
// outputs hold the same members, then prints the medians, the ratios and the compiler's peak memory. It prints
// figures only; nothing passes or fails on time.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct TOptions {
  int Files = 2000;
  int KiB = 100;
  int Runs = 5;
};

struct TSample {
  double Seconds = 0;
  long PeakKiB = 0;
  int ExitCode = -1;
};

// Runs a program and waits for it, measuring its wall time and its peak resident memory.
TSample RunMeasured(const QStringList &command, const QString &home) {
  std::vector<QByteArray> storage;
  for (const QString &argument : command)
    storage.push_back(QFile::encodeName(argument));
  std::vector<char *> argv;
  for (QByteArray &argument : storage)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  const QByteArray homeVariable = QFile::encodeName(home);
  QElapsedTimer timer;
  timer.start();
  std::fflush(stdout); // the child must not write this program's buffered lines again
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("HOME", homeVariable.constData(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    if (!freopen("/dev/null", "r", stdin) || !freopen("/dev/null", "w", stdout))
      _exit(127);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  TSample sample;
  sample.Seconds = double(timer.nsecsElapsed()) / 1e9;
  sample.PeakKiB = usage.ru_maxrss;
  sample.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return sample;
}

bool WriteFile(const QString &path, const QByteArray &bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Files of random bytes (stored members gain nothing from compression anyway), 100 per folder.
bool GenerateApp(const QString &appDir, const TOptions &options) {
  QByteArray bytes(qsizetype(options.KiB) * 1024, Qt::Uninitialized);
  for (int i = 0; i < options.Files; ++i) {
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    if (!WriteFile(QStringLiteral("%1part%2/file%3.bin").arg(appDir).arg(i / 100).arg(i), bytes))
      return false;
  }
  return WriteFile(appDir + "index.html", "<html><body>bench</body></html>") &&
         WriteFile(appDir + "Bench.vkr", "<Vantorel><App><ID>{BENCH}</ID><Name>Bench</Name><IndexHtml>index.html"
                                         "</IndexHtml><OutputWin32>0</OutputWin32></App></Vantorel>");
}

// The same members the compiler adds beside the app folder's files, as files of the baseline's folder: the
// module through a link, the settings and the page script of the sizes the compiler writes for this project.
bool StageFixedMembers(const QString &base, const QString &dist) {
  return QFile::link(dist + "Binaries/Win64/WebView2Loader.dll", base + "WebView2LoaderWin64.dll") &&
         WriteFile(base + "vkr.ini", QByteArray(1222, 'i')) && WriteFile(base + "vkr-webviewjs", QByteArray());
}

// Member names of an archive, or of the one appended to a program, sorted.
QStringList MemberNames(const QString &path) {
  QProcess zipinfo;
  zipinfo.start(QStringLiteral("zipinfo"), {QStringLiteral("-1"), path});
  zipinfo.waitForFinished(60000);
  QStringList names = QString::fromUtf8(zipinfo.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  names.sort();
  return names;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

TOptions ParseOptions(const QStringList &arguments) {
  TOptions options;
  for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
    const int value = arguments[i + 1].toInt();
    if (arguments[i] == "--files")
      options.Files = value;
    else if (arguments[i] == "--kib")
      options.KiB = value;
    else if (arguments[i] == "--runs")
      options.Runs = value;
  }
  return options;
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication application(argc, argv);
  const TOptions options = ParseOptions(QCoreApplication::arguments());
  const QString dist = QStringLiteral(VANTOREL_DIST_DIR "/");
  const QString cli = dist + "VantorelCLI";
  const QString stub = dist + "Binaries/Win64/VantorelRuntime.dll";
  QTemporaryDir work, home;
  if (!work.isValid() || !home.isValid())
    return 1;
  const QString base = work.path() + "/";
  const QString appDir = base + "app/";
  std::printf("Generating %d files of %d KiB in %s\n", options.Files, options.KiB, qUtf8Printable(appDir));
  if (!GenerateApp(appDir, options))
    return 1;

  if (!StageFixedMembers(base, dist))
    return 1;

  const QStringList ours = {cli, appDir + "Bench.vkr"};
  const QString zipCommand =
      QStringLiteral("cp '%1' '%2out.exe' && cd '%2' && zip -q -r -D -0 -e -P 'BenchPassword' out.zip app "
                     "WebView2LoaderWin64.dll vkr.ini vkr-webviewjs -x app/Bench.vkr app/Bench_Win64.exe && "
                     "cat out.zip >> out.exe")
          .arg(stub, base);
  // Our output is written whole and synced to disk before it replaces the old one; the second baseline does that too.
  const QStringList baseline = {"/bin/sh", "-c", zipCommand};
  const QStringList syncedBaseline = {"/bin/sh", "-c", zipCommand + QStringLiteral(" && sync out.exe")};
  std::vector<double> oursSeconds, zipSeconds, syncedSeconds;
  long peakKiB = 0;
  for (int run = 0; run < options.Runs; ++run) {
    QFile::remove(appDir + "Bench_Win64.exe");
    const TSample our = RunMeasured(ours, home.path());
    if (our.ExitCode != 0) {
      std::printf("VantorelCLI failed with exit code %d (is the installation folder %s complete?)\n", our.ExitCode,
                  qUtf8Printable(dist));
      return 1;
    }
    TSample zips[2];
    for (int synced = 0; synced < 2; ++synced) {
      QFile::remove(base + "out.exe");
      QFile::remove(base + "out.zip");
      zips[synced] = RunMeasured(synced ? syncedBaseline : baseline, home.path());
      if (zips[synced].ExitCode != 0) {
        std::printf("The Info-ZIP baseline failed with exit code %d\n", zips[synced].ExitCode);
        return 1;
      }
    }
    if (run == 0) {
      const QStringList ourMembers = MemberNames(appDir + "Bench_Win64.exe");
      const QStringList zipMembers = MemberNames(base + "out.exe");
      std::printf("members: %lld in the compiled app, %lld in the baseline's output, %s; outputs %lld and %lld bytes\n",
                  qint64(ourMembers.size()), qint64(zipMembers.size()),
                  ourMembers == zipMembers ? "the same names" : "NOT the same names",
                  QFileInfo(appDir + "Bench_Win64.exe").size(), QFileInfo(base + "out.exe").size());
      if (ourMembers != zipMembers || ourMembers.isEmpty()) {
        std::printf("The baseline does not pack the files the compiler packs: no ratio\n");
        return 1;
      }
    }
    oursSeconds.push_back(our.Seconds);
    zipSeconds.push_back(zips[0].Seconds);
    syncedSeconds.push_back(zips[1].Seconds);
    peakKiB = std::max(peakKiB, our.PeakKiB);
    std::printf("run %d: VantorelCLI %.3f s (peak %ld KiB), cp + zip + append %.3f s, the same and sync %.3f s\n",
                run + 1, our.Seconds, our.PeakKiB, zips[0].Seconds, zips[1].Seconds);
    std::fflush(stdout);
  }
  const double oursMedian = Median(oursSeconds), zipMedian = Median(zipSeconds), syncedMedian = Median(syncedSeconds);
  std::printf("app: %d files, %.1f MiB\n", options.Files, options.Files * double(options.KiB) / 1024);
  std::printf("median VantorelCLI: %.3f s\n", oursMedian);
  std::printf("median cp + zip + append: %.3f s, ratio %.2f\n", zipMedian, oursMedian / zipMedian);
  std::printf("median cp + zip + append + sync: %.3f s, ratio %.2f\n", syncedMedian, oursMedian / syncedMedian);
  std::printf("VantorelCLI peak memory: %.1f MiB\n", peakKiB / 1024.0);
  return 0;
}
