/*
 * Sums each thread's time on the CPU from /proc for a set of processes. The key is the process
 * name and thread name, so same-named threads of several processes add up.
 */
#include "ThreadCpu.h"

#include <QDir>
#include <QFile>

namespace vantorel::bench {

namespace {

QByteArray ReadLine(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readLine().trimmed() : QByteArray();
}

} // namespace

TThreadCpu ThreadCpuOf(const QList<qint64> &processes) {
  TThreadCpu cpu;
  for (const qint64 pid : processes) {
    const QString process = QStringLiteral("/proc/%1").arg(pid);
    const QString processName = QString::fromUtf8(ReadLine(process + QStringLiteral("/comm")));
    for (const QString &tid : QDir(process + QStringLiteral("/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      const QString task = process + QStringLiteral("/task/") + tid;
      // schedstat: nanoseconds on the CPU, then waiting, then time slices.
      const QByteArray onCpu = ReadLine(task + QStringLiteral("/schedstat")).split(' ').value(0);
      // QMap's operator[] starts a new key at 0. A thread that is gone before its read adds 0.
      cpu[processName + u'/' + QString::fromUtf8(ReadLine(task + QStringLiteral("/comm")))] += onCpu.toDouble();
    }
  }
  return cpu;
}

} // namespace vantorel::bench
