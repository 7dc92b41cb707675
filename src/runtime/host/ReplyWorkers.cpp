#include "runtime/host/ReplyWorkers.h"

#include <QMutexLocker>

namespace vantorel {

TReplyWorkers::TReplyWorkers() {
  // A worker is never left waiting for the engine (a job ends when its reply's buffer is full), so one thread a
  // core keeps every core decrypting while many requests are served at once.
  FPool.setMaxThreadCount(QThread::idealThreadCount());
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
