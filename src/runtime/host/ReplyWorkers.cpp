#include "runtime/host/ReplyWorkers.h"

#include <QMutexLocker>
#include <algorithm>

namespace vantorel {

TReplyWorkers::TReplyWorkers() {
  // A worker is never left waiting for the engine (a job ends when its reply's buffer is full). Half the cores:
  // the engine's own threads take the bytes from the workers, and a page reading many members at once got them
  // slower when workers on every core left those threads waiting for a core.
  FPool.setMaxThreadCount(std::max(2, QThread::idealThreadCount() / 2));
}

TReplyWorkers::~TReplyWorkers() { Close(); }

bool TReplyWorkers::Start(std::function<void()> job) {
  const QMutexLocker lock(&FMutex);
  if (FClosed)
    return false;
  ++FRunningJobs;
  FPool.start([this, job = std::move(job)] {
    job();
    --FRunningJobs;
  });
  return true;
}

void TReplyWorkers::Close() {
  {
    const QMutexLocker lock(&FMutex);
    FClosed = true;
  }
  FPool.waitForDone();
}

} // namespace vantorel
