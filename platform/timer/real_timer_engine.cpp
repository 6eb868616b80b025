#include "platform/timer/real_timer_engine.h"

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <time.h>

#include <cerrno>
#include <chrono>

namespace vellato::timer {
namespace {

// Far deadlines are waited for on the condition variable, which a newly armed
// or killed event can interrupt; the last stretch is one clock_nanosleep to
// the absolute deadline. An event armed during that stretch with an even
// earlier deadline can thus run up to this much late.
constexpr uint64_t kFinalStretchMicroseconds = 2000;
constexpr int kFifoPriority = 10;

void becomeRealTime() {
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  sched_param param{};
  param.sched_priority = kFifoPriority;
  // Refused without the privilege: the thread then keeps normal priority.
  pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
}

void sleepUntil(uint64_t deadlineMicroseconds) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(deadlineMicroseconds / 1000000u);
  ts.tv_nsec = static_cast<long>((deadlineMicroseconds % 1000000u) * 1000u);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

}  // namespace

uint64_t monotonicMicroseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

RealTimerEngine::~RealTimerEngine() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    table_.clear();
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

UINT RealTimerEngine::setEvent(uint64_t delayMicroseconds, bool periodic,
                               LPTIMECALLBACK callback, DWORD user) {
  // The delay counts from the call, not from when the thread happens to start.
  uint64_t calledAt = monotonicMicroseconds();
  UINT id;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return 0;
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    id = table_.arm(calledAt + delayMicroseconds, periodic ? delayMicroseconds : 0, callback,
                    user);
  }
  changed_.notify_all();
  return id;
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
  becomeRealTime();
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    uint64_t deadline = 0;
    if (!table_.nextDeadline(deadline)) {
      changed_.wait(lock);
      continue;
    }
    uint64_t now = monotonicMicroseconds();
    if (deadline > now) {
      if (deadline - now > kFinalStretchMicroseconds) {
        // steady_clock is CLOCK_MONOTONIC, so deadlines convert one to one.
        auto wakeAt = std::chrono::steady_clock::time_point(
            std::chrono::microseconds(deadline - kFinalStretchMicroseconds));
        changed_.wait_until(lock, wakeAt);
      } else {
        lock.unlock();
        sleepUntil(deadline);
        lock.lock();
      }
      continue;  // the table may have changed meanwhile
    }
    DueCall call;
    if (!table_.takeDue(now, call)) continue;
    lock.unlock();
    call.callback(call.id, 0, call.user, 0, 0);
    lock.lock();
  }
}

RealTimerEngine& realTimerEngine() {
  static RealTimerEngine engine;
  return engine;
}

}  // namespace vellato::timer
