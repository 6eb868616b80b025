// The time a message is due, for output devices that place each message in
// time themselves (an audio cycle's frame offset, for instance) rather than
// sending it the moment it comes.
//
// Inside a timer callback, dueTimeNanoseconds() is the deadline the callback
// was due at: for the library's wake-ups, the exact time of the tick whose
// events are being sent, even when the timer thread runs late (then it lies
// behind "now"). Anywhere else (a message sent from the program's thread) it
// is now. Nanoseconds on the timer's clock: CLOCK_MONOTONIC, or the virtual
// clock in virtual time; deadlines are whole microseconds.
#pragma once
#include <cstdint>

#include "platform/platform_api.h"
#include "platform/timer/timer_event_table.h"

namespace vellato::timer {

VELLATO_PLATFORM_API uint64_t dueTimeNanoseconds();

// Inside a timer callback, `action` runs once the callback has returned (once,
// however often it is asked for in that run); anywhere else it runs at once.
// For work that must not delay what the callback sends, such as waking the
// program's message loop for what it posted.
VELLATO_PLATFORM_API void afterThisRun(void (*action)());

// Runs a due call on this thread, with dueTimeNanoseconds() at its deadline
// meanwhile and the actions asked for after it. For the engines.
void runDueCall(const DueCall& call);

}  // namespace vellato::timer
