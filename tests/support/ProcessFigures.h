#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace vantorel::test {

// A figure of this process from a file of /proc/self: "VmRSS" (now) or "VmHWM" (its peak since the last reset) of
// "status", in KiB; "rchar" of "io", the bytes its threads read. -1 when it cannot be read. Header-only: the
// benchmarks take it too.
inline qint64 ProcFigure(const char *file, const QByteArray &name) {
  QFile proc(QStringLiteral("/proc/self/") + QLatin1String(file));
  if (!proc.open(QIODevice::ReadOnly))
    return -1;
  for (const QByteArray &line : proc.readAll().split('\n'))
    if (line.startsWith(name + ':'))
      return line.mid(name.size() + 1).trimmed().split(' ').value(0).toLongLong();
  return -1;
}

} // namespace vantorel::test
