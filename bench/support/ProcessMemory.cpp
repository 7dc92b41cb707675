/*
 * Reads Linux /proc to measure memory: this process's own status figures, and the proportional and
 * private memory of a process with all its descendants. ProcessTree gathers the pids, then
 * MemoryOf sums their smaps_rollup lines. A process that exits between the two calls adds nothing
 * but still counts among the processes.
 */
#include "ProcessMemory.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <cstdio>

namespace vantorel::bench {

namespace {

QByteArray ReadProcFile(qint64 pid, const char *name) {
  QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

qint64 OwnMemoryKB(const char *field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return 0;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith(field))
      return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
  return 0;
}

void ResetOwnPeakMemory() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
    std::printf("  cannot reset the peak memory figure: the peak below counts from the start\n");
}

QList<qint64> ProcessTree(qint64 root) {
  QHash<qint64, qint64> parents;
  for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool number = false;
    const qint64 pid = entry.toLongLong(&number);
    const QByteArray stat = number ? ReadProcFile(pid, "stat") : QByteArray();
    // The command name may hold spaces or ')', so the fields start after the last ')' and its
    // space. "12 (a b) S 7" leaves "S 7", and its second field, 7, is the parent.
    if (!stat.isEmpty())
      parents.insert(pid, stat.mid(stat.lastIndexOf(')') + 2).split(' ').value(1).toLongLong());
  }
  QList<qint64> tree{root};
  // Breadth first: each child appended to tree is itself scanned for children once i reaches it.
  for (qsizetype i = 0; i < tree.size(); ++i)
    for (auto it = parents.cbegin(); it != parents.cend(); ++it)
      if (it.value() == tree[i])
        tree << it.key();
  return tree;
}

TProcessMemory MemoryOf(const QList<qint64> &processes) {
  qint64 pssKiB = 0, privateKiB = 0;
  const auto kib = [](const QByteArray &line) {
    return line.mid(line.indexOf(':') + 1).trimmed().split(' ')[0].toLongLong();
  };
  for (const qint64 pid : processes)
    for (const QByteArray &line : ReadProcFile(pid, "smaps_rollup").split('\n')) {
      if (line.startsWith("Pss:"))
        pssKiB += kib(line);
      else if (line.startsWith("Private_Clean:") || line.startsWith("Private_Dirty:"))
        privateKiB += kib(line);
    }
  return {pssKiB / 1024.0, privateKiB / 1024.0, processes.size()};
}

} // namespace vantorel::bench
