// Times the command-line compiler on a generated app folder (x64 only) against the same work done by a copy of the
// runtime stub, Info-ZIP ("zip -q -r -D -X -0 -e -P") on exactly the files the compiler packs (the app folder without
// the project file and the compiled app, the browser-host module, and the settings and page script as the compiler
// wrote them) and the archive appended to the copy and removed, once as it is and once synced to disk as our output
// is. Every timed run starts after a sync, and the three take turns going first. It checks that both outputs hold
// the same members of the same sizes, then prints the medians, the ratios and the compiler's peak memory. It prints
// figures only; nothing passes or fails on time.
#include "GeneratedApp.h"
#include "Median.h"
#include "shared/archive/ArchivePassword.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using vantorel::bench::GenerateApp;
using vantorel::bench::Median;
using vantorel::bench::ParseOptions;
using vantorel::bench::RunMeasured;
using vantorel::bench::TOptions;
using vantorel::bench::TSample;
using vantorel::bench::WriteFile;

namespace {

// A member of the compiled app as the compiler wrote it, decrypted by Info-ZIP's unzip; nothing when it cannot be read.
std::optional<QByteArray> CompiledMember(const QString &compiledApp, const QString &member) {
  QProcess unzip;
  unzip.start(QStringLiteral("unzip"),
              {QStringLiteral("-p"), QStringLiteral("-P"), vantorel::TArchivePassword::Get(), compiledApp, member});
  // Exit code 1 is the warning about the program before the archive.
  if (!unzip.waitForFinished(60000) || unzip.exitStatus() != QProcess::NormalExit || unzip.exitCode() > 1)
    return std::nullopt;
  return unzip.readAllStandardOutput();
}

// The same members the compiler adds beside the app folder's files, as files of the baseline's folder: the module
// through a link, the settings and the page script with the bytes the compiler wrote into compiledApp.
bool StageFixedMembers(const QString &base, const QString &dist, const QString &compiledApp) {
  if (!QFile::link(dist + "Binaries/Win64/WebView2Loader.dll", base + "WebView2LoaderWin64.dll"))
    return false;
  for (const char *member : {"vkr.ini", "vkr-webviewjs"}) {
    const std::optional<QByteArray> bytes = CompiledMember(compiledApp, member);
    if (!bytes || !WriteFile(base + member, *bytes))
      return false;
  }
  return true;
}

// The members of an archive, or of the one appended to a program, each as "name size stored-size", sorted.
QStringList Members(const QString &path) {
  QProcess zipinfo;
  zipinfo.start(QStringLiteral("zipinfo"), {QStringLiteral("-l"), path});
  zipinfo.waitForFinished(60000);
  // Permissions, version, system, size, type, stored size, method, date, time, name; the header and totals lines
  // have no numbers in those places.
  static const QRegularExpression member(
      QStringLiteral(R"(^\S+\s+\S+\s+\S+\s+(\d+)\s+\S+\s+(\d+)\s+\S+\s+\S+\s+\S+\s(.+)$)"));
  QStringList members;
  for (const QString &line : QString::fromUtf8(zipinfo.readAllStandardOutput()).split(u'\n'))
    if (const QRegularExpressionMatch match = member.match(line); match.hasMatch())
      members.append(match.captured(3) + u' ' + match.captured(1) + u' ' + match.captured(2));
  members.sort();
  return members;
}

// One of the timed commands, with its figures over the runs.
struct TSide {
  const char *Name;
  QStringList Command;
  QString Output; // each run writes it anew
  std::vector<double> Seconds;
  long PeakKiB = 0;
};

// False, with the exit code printed, when the command failed.
bool RunSide(TSide &side, const QString &home) {
  QFile::remove(side.Output);
  const TSample sample = RunMeasured(side.Command, home);
  if (sample.ExitCode != 0) {
    std::printf("%s failed with exit code %d\n", side.Name, sample.ExitCode);
    return false;
  }
  side.Seconds.push_back(sample.Seconds);
  side.PeakKiB = std::max(side.PeakKiB, sample.PeakKiB);
  return true;
}

bool SameMembers(const QString &compiledApp, const QString &baselineOutput) {
  const QStringList ours = Members(compiledApp), baseline = Members(baselineOutput);
  const bool same = ours == baseline && !ours.isEmpty();
  std::printf("members: %lld in the compiled app, %lld in the baseline's output, %s; outputs %lld and %lld bytes\n",
              qint64(ours.size()), qint64(baseline.size()), same ? "the same names and sizes" : "NOT the same",
              QFileInfo(compiledApp).size(), QFileInfo(baselineOutput).size());
  if (!same)
    std::printf("The baseline does not pack the files the compiler packs: no ratio\n");
  return same;
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication application(argc, argv);
  const TOptions options = ParseOptions(QCoreApplication::arguments(), {2000, 100, 5});
  const QString dist = QStringLiteral(VANTOREL_DIST_DIR "/");
  const QString cli = dist + "VantorelCLI";
  const QString stub = dist + "Binaries/Win64/VantorelRuntime.dll";
  QTemporaryDir work, home;
  if (!work.isValid() || !home.isValid())
    return 1;
  const QString base = work.path() + "/";
  const QString appDir = base + "app/";
  std::printf("Generating %d files of %d KiB in %s\n", options.Files, options.KiB, qUtf8Printable(appDir));
  if (!GenerateApp(appDir, options.Files, options.KiB))
    return 1;

  const QString compiledApp = appDir + "Bench_Win64.exe";
  const QStringList ours = {cli, appDir + "Bench.vkr"};
  // An untimed build first: it writes the settings and the page script the baseline packs.
  if (const TSample prepared = RunMeasured(ours, home.path()); prepared.ExitCode != 0) {
    std::printf("VantorelCLI failed with exit code %d (is the installation folder %s complete?)\n", prepared.ExitCode,
                qUtf8Printable(dist));
    return 1;
  }
  if (!StageFixedMembers(base, dist, compiledApp))
    return 1;

  const QString zipCommand =
      QStringLiteral("cp '%1' '%2out.exe' && cd '%2' && zip -q -r -D -X -0 -e -P 'BenchPassword' out.zip app "
                     "WebView2LoaderWin64.dll vkr.ini vkr-webviewjs -x app/Bench.vkr app/Bench_Win64.exe && "
                     "cat out.zip >> out.exe")
          .arg(stub, base);
  // Our output is written whole and synced to disk before it replaces the old one; the second baseline does that too.
  // The compiler removes its archive before it ends, and so do both baselines.
  TSide sides[] = {
      {"VantorelCLI", ours, compiledApp, {}, 0},
      {"cp + zip + append", {"/bin/sh", "-c", zipCommand + QStringLiteral(" && rm out.zip")}, base + "out.exe", {}, 0},
      {"cp + zip + append + sync",
       {"/bin/sh", "-c", zipCommand + QStringLiteral(" && sync out.exe && rm out.zip")},
       base + "out.exe",
       {},
       0}};
  const int sideCount = int(std::size(sides));
  for (int run = 0; run < options.Runs; ++run) {
    // Each side goes first in turn: none gets the machine's quieter moments by its place.
    for (int turn = 0; turn < sideCount; ++turn)
      if (!RunSide(sides[(run + turn) % sideCount], home.path()))
        return 1;
    if (run == 0 && !SameMembers(compiledApp, base + "out.exe"))
      return 1;
    std::printf("run %d (%s first): VantorelCLI %.3f s, cp + zip + append %.3f s, the same and sync %.3f s\n", run + 1,
                sides[run % sideCount].Name, sides[0].Seconds.back(), sides[1].Seconds.back(), sides[2].Seconds.back());
    std::fflush(stdout);
  }
  const double oursMedian = Median(sides[0].Seconds), zipMedian = Median(sides[1].Seconds),
               syncedMedian = Median(sides[2].Seconds);
  std::printf("app: %d files, %.1f MiB\n", options.Files, options.Files * double(options.KiB) / 1024);
  std::printf("median VantorelCLI: %.3f s\n", oursMedian);
  std::printf("median cp + zip + append: %.3f s, ratio %.2f\n", zipMedian, oursMedian / zipMedian);
  std::printf("median cp + zip + append + sync: %.3f s, ratio %.2f\n", syncedMedian, oursMedian / syncedMedian);
  std::printf("VantorelCLI peak memory: %.1f MiB\n", sides[0].PeakKiB / 1024.0);
  return 0;
}
