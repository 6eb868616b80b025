// The timer: drives the tick counter while a song plays and wakes the
// sequencer when the tick of a wake request is reached. The periodic timer's
// period is the bound on how late a wake-up may come, not a rate: the timer
// sleeps until the exact time at which the clock reaches the requested tick,
// or until the program changes the clock or the request, and the clock counts
// the time in between in one step.
#pragma once
#include <stdint.h>

#include "platform/types.h"

namespace tonekit {

// Called, under the library lock, with the reached tick each time a wake
// request is served; it normally leaves the next request with _SetEvent.
using Scheduler = void (*)(int32_t now);

// The sequencer installs its scheduler here; null (the default) calls nothing.
void setScheduler(Scheduler scheduler);

// _SetEvent for a caller that already holds the library lock (the scheduler,
// once per batch of events).
void requestWake(HWND window, int32_t wakeTick);

// The current tick as the program sees it: with the periodic timer running,
// the clock counted up to the last whole period since the start (or the last
// wake-up, when later), as a timer that woke every period showed it; the
// clock itself does not move. Inside a wake-up, the clock.
int32_t ticksNow();

// Around every change to the clock made outside a wake-up (a new tick, tick
// length or tempo): first the clock counts the time up to where ticksNow
// sees it, and afterwards the pending wake-up moves to the time its tick now
// falls due. Caller holds the library lock.
class ClockChange {
 public:
  ClockChange();
  ~ClockChange();
  ClockChange(const ClockChange&) = delete;
  ClockChange& operator=(const ClockChange&) = delete;
};

// The pending timer event as TIMER sees it: only a callback with both values
// is current. {0, 0} when none is pending. Callers hold the library lock.
struct TimerEvent {
  UINT id;
  DWORD user;
};
TimerEvent currentTimerEvent();

// The longest one-shot delay, in ms, that the platform timer takes.
constexpr uint32_t kLongestOneShotMs = 0xFFFF;

// The one-shot delay for `ticksToGo` ticks of `tickLength` us: the exact
// product rounded up to whole ms, at least 1, at most `longestMs`.
uint16_t oneShotDelayMs(int32_t ticksToGo, int32_t tickLength, uint32_t longestMs);

}  // namespace tonekit
