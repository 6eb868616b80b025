/*
 * Entry points for wake events and the timer clock on whichever engine is current. Each call runs
 * through base::guarded, with 0 or false as its fallback result.
 */
#include "platform/timer/wake_event.h"

#include "platform/base/guarded.h"
#include "platform/timer/timer_engine.h"
#include "platform/timer/timer_event_table.h"

namespace vellato::timer {

// Moving a wake event to kNeverDue parks it, because the table's earliest-deadline search skips
// kParked.
static_assert(kNeverDue == TimerEventTable::kParked);

uint64_t timerNowMicroseconds() {
  return base::guarded(uint64_t{0}, [] { return currentTimerEngine().nowMicroseconds(); });
}

UINT setWakeEvent(uint64_t deadlineMicroseconds, LPTIMECALLBACK callback, DWORD user) {
  return base::guarded(UINT{0}, [&]() -> UINT {
    if (callback == nullptr) return 0;
    return currentTimerEngine().setWakeEvent(deadlineMicroseconds, callback, user);
  });
}

bool moveWakeEvent(UINT id, uint64_t deadlineMicroseconds) {
  return base::guarded(false, [&] { return currentTimerEngine().moveWakeEvent(id, deadlineMicroseconds); });
}

}  // namespace vellato::timer
