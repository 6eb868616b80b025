// Virtual time: the clock stands still until advance() moves it, and due
// callbacks run on the advancing thread in deadline order, so a test sees the
// same sequence whatever the machine's load.
#pragma once
#include <mutex>

#include "platform/platform_api.h"
#include "platform/timer/timer_engine.h"
#include "platform/timer/timer_event_table.h"

namespace vellato::timer {

class VELLATO_PLATFORM_API VirtualTimerEngine final : public TimerEngine {
 public:
  UINT setEvent(uint64_t delayMicroseconds, bool periodic, LPTIMECALLBACK callback, DWORD user) override;
  UINT setWakeEvent(uint64_t deadlineMicroseconds, LPTIMECALLBACK callback, DWORD user) override;
  bool moveWakeEvent(UINT id, uint64_t deadlineMicroseconds) override;
  bool killEvent(UINT id) override;
  void killAll() override;
  uint64_t nowMicroseconds() override;

  // Runs every callback due up to now + microseconds, each with the clock set
  // to its deadline, then leaves the clock there. Callbacks may set and kill
  // events; an advance from inside a callback is ignored.
  void advance(uint64_t microseconds);
  // The earliest armed deadline; false when nothing is armed.
  bool nextDeadline(uint64_t& deadline);
  // Clock back to 0, no events.
  void reset();

 private:
  std::mutex mutex_;
  TimerEventTable table_;
  uint64_t now_ = 0;
};

VELLATO_PLATFORM_API VirtualTimerEngine& virtualTimerEngine();

}  // namespace vellato::timer
