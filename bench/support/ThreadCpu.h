#pragma once

#include <QList>
#include <QMap>
#include <QString>

namespace vantorel::bench {

// Time on the CPU of every thread of a set of processes, in nanoseconds, summed by "process name/thread name"
// (threads of one name in one kind of process count together, as the engine's processes come and go).
using TThreadCpu = QMap<QString, double>;

TThreadCpu ThreadCpuOf(const QList<qint64> &processes);

} // namespace vantorel::bench
