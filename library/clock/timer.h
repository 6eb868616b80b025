// The timer: drives the tick counter every period while a song plays and wakes
// the sequencer when the tick of a wake request is reached.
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
