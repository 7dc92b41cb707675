/*
 * Holds one pending path in a function-local static. StartRequested takes it and clears it before
 * starting, so it starts at most once.
 */
#include "ide/services/ExitStart.h"

#include "shared/core/SysUtils.h"

#include <utility>

namespace vantorel::ide {

QString &TExitStart::Requested() {
  static QString filePath;
  return filePath;
}

void TExitStart::Request(const QString &filePath) { Requested() = filePath; }

void TExitStart::StartRequested() {
  const QString filePath = std::exchange(Requested(), QString());
  if (!filePath.isEmpty())
    TSysUtils::ShellExec(filePath, {});
}

} // namespace vantorel::ide
