/*
 * Builds the compile benchmarks' inputs and measures their runs: GenerateApp writes the app folder
 * through WriteFile, RunMeasured forks and times one command with its peak memory, and
 * ParseOptions overrides the defaults from the command line.
 */
#include "GeneratedApp.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace vantorel::bench {

TSample RunMeasured(const QStringList &command, const QString &home) {
  // The encoded arguments live in storage so the char pointers handed to execvp stay valid until
  // the exec.
  std::vector<QByteArray> storage;
  for (const QString &argument : command)
    storage.push_back(QFile::encodeName(argument));
  std::vector<char *> argv;
  for (QByteArray &argument : storage)
    argv.push_back(argument.data());
  // execvp needs the argument array ended by a null pointer.
  argv.push_back(nullptr);
  const QByteArray homeVariable = QFile::encodeName(home);
  // What the runs before left to write goes to disk first: no run pays for another's output.
  sync();
  QElapsedTimer timer;
  // The timer starts before fork, so the figure includes the fork and the exec.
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
    // Reached only when execvp fails; _exit skips this program's exit handlers, and the parent
    // reads 127.
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // wait4 returns the resource use of this child alone; on Linux ru_maxrss is in KiB.
  wait4(pid, &status, 0, &usage);
  TSample sample;
  sample.Seconds = double(timer.nsecsElapsed()) / 1e9;
  sample.PeakKiB = usage.ru_maxrss;
  // A child ended by a signal reports -1.
  sample.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return sample;
}

bool WriteFile(const QString &path, const QByteArray &bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool GenerateApp(const QString &appDir, int files, int kib) {
  QByteArray bytes(qsizetype(kib) * 1024, Qt::Uninitialized);
  for (int i = 0; i < files; ++i) {
    // kib * 1024 is a multiple of 4, so size / 4 words fill the whole buffer with new random bytes
    // for each file.
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    // i / 100 picks the folder, so file 250 goes to part2/file250.bin.
    if (!WriteFile(QStringLiteral("%1part%2/file%3.bin").arg(appDir).arg(i / 100).arg(i), bytes))
      return false;
  }
  return WriteFile(appDir + "index.html", "<html><body>bench</body></html>") &&
         WriteFile(appDir + "Bench.vkr", "<Vantorel><App><ID>{BENCH}</ID><Name>Bench</Name><IndexHtml>index.html"
                                         "</IndexHtml><OutputWin32>0</OutputWin32></App></Vantorel>");
}

TOptions ParseOptions(const QStringList &arguments, TOptions defaults) {
  TOptions options = defaults;
  // Arguments are read as flag and value pairs; an unknown flag skips its value, a last unpaired
  // argument is ignored, and a value that is not a number becomes 0.
  for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
    const int value = arguments[i + 1].toInt();
    if (arguments[i] == QLatin1String("--files"))
      options.Files = value;
    else if (arguments[i] == QLatin1String("--kib"))
      options.KiB = value;
    else if (arguments[i] == QLatin1String("--runs"))
      options.Runs = value;
  }
  return options;
}

} // namespace vantorel::bench
