// Wake events: the timer's way to sleep until something is due, to the
// microsecond, instead of waking every period to look. A wake event is armed
// once and then moved, by its owner, to each deadline at which it should run
// its callback; once run it parks (never due) until the next move. Moving
// never allocates and cannot fail for lack of room, so a real-time owner arms
// its event once, up front. timeKillEvent ends it, with the kill semantics of
// every timer event (timer_engine.h).
//
// Deadlines are absolute, in microseconds on the timer's clock (CLOCK_MONOTONIC,
// or the virtual clock in virtual time); a deadline already past runs at once.
#pragma once
#include <cstdint>

#include "platform/platform_api.h"
#include "platform/timer/mmtimer.h"

namespace vellato::timer {

// Parked until moved: the deadline that is never due.
constexpr uint64_t kNeverDue = UINT64_MAX;

VELLATO_PLATFORM_API uint64_t timerNowMicroseconds();
// The event's identifier, 0 when no event can be set (no callback, or all
// events in use).
VELLATO_PLATFORM_API UINT setWakeEvent(uint64_t deadlineMicroseconds, LPTIMECALLBACK callback, DWORD user);
// False for an identifier that names no wake event (killed, or of the engine
// that was switched away from).
VELLATO_PLATFORM_API bool moveWakeEvent(UINT id, uint64_t deadlineMicroseconds);

}  // namespace vellato::timer
