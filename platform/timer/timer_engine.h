// A timer engine: the clock and the thread that run multimedia timer events.
// The real engine follows CLOCK_MONOTONIC on a thread of its own; the virtual
// engine's clock moves only when a caller advances it.
//
// Kill semantics, common to both: killEvent takes only the engine's own short
// lock, never waits for a callback, and after it returns the event starts no
// new callback. A callback that the engine had already begun (or committed to
// just before the kill) may still run to its end, concurrently with the
// killer; callers that share state with their callback must therefore ignore
// a period whose event identifier is no longer their current one.
#pragma once
#include <cstdint>

#include "platform/platform_api.h"
#include "platform/timer/mmtimer.h"

namespace vellato::timer {

class TimerEngine {
 public:
  virtual ~TimerEngine() = default;
  // Returns the event's identifier, 0 when no slot is free.
  virtual UINT setEvent(uint64_t delayMicroseconds, bool periodic, LPTIMECALLBACK callback, DWORD user) = 0;
  // A wake event (see wake_event.h); 0 when no slot is free.
  virtual UINT setWakeEvent(uint64_t deadlineMicroseconds, LPTIMECALLBACK callback, DWORD user) = 0;
  virtual bool moveWakeEvent(UINT id, uint64_t deadlineMicroseconds) = 0;
  virtual bool killEvent(UINT id) = 0;
  virtual void killAll() = 0;
  virtual uint64_t nowMicroseconds() = 0;
};

// The engine that timeSetEvent and the MIDI capture device use now: real
// time by default, virtual time for tests and offline rendering. A switch
// kills every event of both engines and starts the virtual clock at 0.
VELLATO_PLATFORM_API TimerEngine& currentTimerEngine();
VELLATO_PLATFORM_API void chooseVirtualTime(bool isVirtual);
VELLATO_PLATFORM_API bool isVirtualTime();

// How many timeBeginPeriod calls still wait for their timeEndPeriod.
VELLATO_PLATFORM_API unsigned long outstandingPeriodRequests();

}  // namespace vellato::timer
