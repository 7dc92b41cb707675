#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vantorel::bench {

// The compile benchmarks' generated app and their timed runs of a program.
struct TSample {
  double Seconds = 0;
  long PeakKiB = 0;
  int ExitCode = -1;
};

// Runs a program with HOME set to home, no display, no input and its output thrown away, after a sync, and waits
// for it, measuring its wall time and its peak resident memory.
TSample RunMeasured(const QStringList &command, const QString &home);

bool WriteFile(const QString &path, const QByteArray &bytes);

// An app folder of files of random bytes (stored members gain nothing from compression anyway), 100 per folder, with
// its index page and "Bench.vkr", a project that builds the x64 app only.
bool GenerateApp(const QString &appDir, int files, int kib);

// The size of the generated app and the number of runs: "--files N --kib K --runs R", each optional.
struct TOptions {
  int Files = 2000;
  int KiB = 100;
  int Runs = 5;
};
TOptions ParseOptions(const QStringList &arguments, TOptions defaults);

} // namespace vantorel::bench
