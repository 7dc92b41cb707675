#pragma once

#include <QMutex>
#include <QThreadPool>
#include <atomic>
#include <functional>

namespace vantorel {

// The threads that decrypt archive members for the web engine's replies and for copies into files, off the window's
// thread. Close stops them for good before the archive they read goes away.
class TReplyWorkers {
public:
  TReplyWorkers();
  ~TReplyWorkers();
  TReplyWorkers(const TReplyWorkers &) = delete;
  TReplyWorkers &operator=(const TReplyWorkers &) = delete;

  // Runs the job on a worker thread; false, running nothing, once closed. A job must end soon after IsClosed.
  bool Start(std::function<void()> job);
  bool IsClosed() const { return FClosed; }
  // No job starts any more; returns when the running ones have ended.
  void Close();

  // Jobs started and not ended, and replies that still exist: what a cancelled request must bring back to zero.
  int RunningJobs() const { return FRunningJobs; }
  int LiveReplies() const { return FLiveReplies; }
  void ReplyCreated() { ++FLiveReplies; }
  void ReplyDestroyed() { --FLiveReplies; }

private:
  QMutex FMutex;
  QThreadPool FPool;
  std::atomic<bool> FClosed = false;
  std::atomic<int> FRunningJobs = 0;
  std::atomic<int> FLiveReplies = 0;
};

} // namespace vantorel
