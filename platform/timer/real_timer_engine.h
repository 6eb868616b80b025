// Real time: one thread sleeps to absolute CLOCK_MONOTONIC deadlines and runs
// the callbacks. Periodic deadlines advance by whole periods from the first,
// so they never drift, and a thread that wakes late runs every missed period
// at once: N callbacks always stand for N periods.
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
  UINT setEvent(uint64_t delayMicroseconds, bool periodic, LPTIMECALLBACK callback,
                DWORD user) override;
  bool killEvent(UINT id) override;
  void killAll() override;
  uint64_t nowMicroseconds() override;

 private:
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
uint64_t monotonicMicroseconds();

}  // namespace vellato::timer
