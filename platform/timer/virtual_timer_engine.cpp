/*
 * Runs timer events on a clock that only advance() moves, with one mutex guarding both the table
 * and now_. advance takes due events one at a time, sets now_ to each deadline, and runs each
 * callback with the lock released. Once nothing more is due, it sets now_ to the target.
 */
#include "platform/timer/virtual_timer_engine.h"

#include "platform/timer/due_time.h"

namespace vellato::timer {

UINT VirtualTimerEngine::setEvent(uint64_t delayMicroseconds, bool periodic, LPTIMECALLBACK callback, DWORD user) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Deadlines count from the virtual now: at now_ 500, a periodic 1000 µs event falls due at 1500,
  // 2500 and so on.
  return table_.arm(now_ + delayMicroseconds, periodic ? delayMicroseconds : 0, callback, user);
}

UINT VirtualTimerEngine::setWakeEvent(uint64_t deadlineMicroseconds, LPTIMECALLBACK callback, DWORD user) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Unlike setEvent, the deadline is absolute rather than relative to now_.
  return table_.armWake(deadlineMicroseconds, callback, user);
}

bool VirtualTimerEngine::moveWakeEvent(UINT id, uint64_t deadlineMicroseconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  return table_.moveWake(id, deadlineMicroseconds);
}

bool VirtualTimerEngine::killEvent(UINT id) {
  std::lock_guard<std::mutex> lock(mutex_);
  return table_.kill(id);
}

void VirtualTimerEngine::killAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  table_.clear();
}

uint64_t VirtualTimerEngine::nowMicroseconds() {
  std::lock_guard<std::mutex> lock(mutex_);
  return now_;
}

void VirtualTimerEngine::advance(uint64_t microseconds) {
  // A callback that advances again would reorder time under its own feet.
  thread_local bool advancing = false;
  if (advancing) return;
  advancing = true;
  uint64_t target;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The target is fixed here, so an event a callback arms inside the window still runs in this
    // call if it falls due by then.
    target = now_ + microseconds;
  }
  for (;;) {
    DueCall call;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!table_.takeDue(target, call)) {
        if (now_ < target) now_ = target;
        break;
      }
      // The clock only moves forward: a wake event moved to a deadline before now_ runs without
      // setting the clock back.
      if (now_ < call.deadline) now_ = call.deadline;
    }
    // The lock is released: the callback may set or kill events, and another
    // thread may kill this one meanwhile without waiting for it.
    runDueCall(call);
  }
  advancing = false;
}

bool VirtualTimerEngine::nextDeadline(uint64_t& deadline) {
  std::lock_guard<std::mutex> lock(mutex_);
  return table_.nextDeadline(deadline);
}

void VirtualTimerEngine::reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  table_.clear();
  now_ = 0;
}

VirtualTimerEngine& virtualTimerEngine() {
  static VirtualTimerEngine engine;
  return engine;
}

}  // namespace vellato::timer
