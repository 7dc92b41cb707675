#pragma once

#include <QList>
#include <QtGlobal>

namespace vantorel::bench {

// The memory of a set of processes: proportional set size (pages shared between processes count once, split between
// them; other programs that share the libraries at the same time lower it) and private memory (no shared page at
// all, steady whatever else runs).
struct TProcessMemory {
  double PssMiB = 0;
  double PrivateMiB = 0;
  qsizetype Processes = 0;
};

// The process and everything it started, at this moment.
QList<qint64> ProcessTree(qint64 root);
TProcessMemory MemoryOf(const QList<qint64> &processes);
inline TProcessMemory TreeMemory(qint64 root) { return MemoryOf(ProcessTree(root)); }

// A figure of this process's memory in KiB from its status: "VmRSS:" now, "VmHWM:" the peak since ResetOwnPeakMemory.
qint64 OwnMemoryKB(const char *field);
void ResetOwnPeakMemory();

} // namespace vantorel::bench
