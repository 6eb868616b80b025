// Real time: one thread sleeps to absolute CLOCK_MONOTONIC deadlines and runs
// the callbacks; with nothing due it sleeps until an event is armed or moved.
// Periodic deadlines advance by whole periods from the first, so they never
// drift, and a thread that wakes late runs every missed period at once: N
// callbacks always stand for N periods.
#pragma once
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/timer/timer_engine.h"
#include "platform/timer/timer_event_table.h"

namespace vellato::timer {

class RealTimerEngine final : public TimerEngine {
 public:
  ~RealTimerEngine() override;
  UINT setEvent(uint64_t delayMicroseconds, bool periodic, LPTIMECALLBACK callback, DWORD user) override;
  UINT setWakeEvent(uint64_t deadlineMicroseconds, LPTIMECALLBACK callback, DWORD user) override;
  bool moveWakeEvent(UINT id, uint64_t deadlineMicroseconds) override;
  bool killEvent(UINT id) override;
  void killAll() override;
  uint64_t nowMicroseconds() override;

 private:
  // Arms through `armInTable` (under the lock), starting the thread at the first event.
  template <typename Arm>
  UINT arm(Arm armInTable);
  void run();

  // Held only for table bookkeeping, never across a callback or a sleep, so
  // killEvent returns promptly whatever a callback is waiting for.
  std::mutex mutex_;
  std::condition_variable changed_;
  TimerEventTable table_;
  std::thread thread_;
  bool stopping_ = false;
};

RealTimerEngine& realTimerEngine();

}  // namespace vellato::timer
