#include "platform/timer/real_timer_engine.h"

#include <pthread.h>

#include <chrono>

#include "platform/base/monotonic_clock.h"
#include "platform/timer/due_time.h"
#include "platform/timer/realtime_priority.h"

namespace vellato::timer {

using base::monotonicMicroseconds;

RealTimerEngine::~RealTimerEngine() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    table_.clear();
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

UINT RealTimerEngine::setEvent(uint64_t delayMicroseconds, bool periodic, LPTIMECALLBACK callback, DWORD user) {
  // The delay counts from the call, not from when the thread happens to start.
  const uint64_t calledAt = monotonicMicroseconds();
  return arm(
      [&] { return table_.arm(calledAt + delayMicroseconds, periodic ? delayMicroseconds : 0, callback, user); });
}

UINT RealTimerEngine::setWakeEvent(uint64_t deadlineMicroseconds, LPTIMECALLBACK callback, DWORD user) {
  return arm([&] { return table_.armWake(deadlineMicroseconds, callback, user); });
}

template <typename Arm>
UINT RealTimerEngine::arm(Arm armInTable) {
  UINT id;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return 0;
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    id = armInTable();
  }
  changed_.notify_all();
  return id;
}

bool RealTimerEngine::moveWakeEvent(UINT id, uint64_t deadlineMicroseconds) {
  bool moved;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    moved = table_.moveWake(id, deadlineMicroseconds);
  }
  // The thread waits for the old deadline, or for none: it looks again.
  if (moved) changed_.notify_all();
  return moved;
}

bool RealTimerEngine::killEvent(UINT id) {
  bool killed;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    killed = table_.kill(id);
  }
  changed_.notify_all();
  return killed;
}

void RealTimerEngine::killAll() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    table_.clear();
  }
  changed_.notify_all();
}

uint64_t RealTimerEngine::nowMicroseconds() { return monotonicMicroseconds(); }

void RealTimerEngine::run() {
  // Named for whoever looks at the process's threads (top -H, /proc).
  pthread_setname_np(pthread_self(), "vellato-timer");
  becomeRealTime();
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    uint64_t deadline = 0;
    if (!table_.nextDeadline(deadline)) {
      changed_.wait(lock);
      continue;
    }
    const uint64_t now = monotonicMicroseconds();
    if (deadline > now) {
      // One wait to the earliest absolute deadline on CLOCK_MONOTONIC
      // (steady_clock is that clock, and libstdc++ waits on it with
      // pthread_cond_clockwait); an event armed, moved or killed meanwhile
      // wakes it.
      changed_.wait_until(lock, std::chrono::steady_clock::time_point(std::chrono::microseconds(deadline)));
      continue;  // the table may have changed meanwhile
    }
    DueCall call;
    if (!table_.takeDue(now, call)) continue;
    lock.unlock();
    runDueCall(call);
    lock.lock();
  }
}

RealTimerEngine& realTimerEngine() {
  static RealTimerEngine engine;
  return engine;
}

}  // namespace vellato::timer
