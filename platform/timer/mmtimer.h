// The multimedia timer, with C linkage.
//
// Failures. Nothing thrown ever leaves these functions. timeSetEvent returns
// 0 for an event that cannot be set; the others return TIMERR_NOERROR (0) or
// TIMERR_NOCANDO (TIMERR_STRUCT for a record too small); timeGetTime cannot
// fail.
#pragma once
#include "platform/platform_api.h"
#include "platform/types.h"

VELLATO_BEGIN_C

#define TIMERR_NOERROR 0
#define TIMERR_NOCANDO 97
#define TIMERR_STRUCT 129
#define TIME_ONESHOT 0x0000
#define TIME_PERIODIC 0x0001

typedef struct TIMECAPS {
  UINT wPeriodMin;
  UINT wPeriodMax;
} TIMECAPS;

typedef void (*LPTIMECALLBACK)(UINT timerId, UINT msg, DWORD user, DWORD dw1, DWORD dw2);

// Periods from 1 to 65535 ms.
VELLATO_PLATFORM_API UINT timeGetDevCaps(TIMECAPS* caps, UINT size);
// Counted: each timeBeginPeriod needs a timeEndPeriod with the same period;
// TIMERR_NOCANDO for a period out of range or an end without a begin.
VELLATO_PLATFORM_API UINT timeBeginPeriod(UINT period);
VELLATO_PLATFORM_API UINT timeEndPeriod(UINT period);
// Returns the event's identifier, 0 on failure (no callback, delay 0, an
// unknown flag, or all 32 events in use). The delay counts from the call;
// periodic deadlines never drift, and a late timer thread runs the periods it
// missed at once. The callback runs on the timer thread (real time) or on the
// thread that advances virtual time; msg, dw1 and dw2 are 0.
VELLATO_PLATFORM_API UINT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD user, UINT flags);
// Returns at once, never waiting for a callback (which may be blocked on a
// lock the caller holds). After it returns the event starts no new callback,
// but a run already under way may still finish, concurrently with the caller:
// callers ignore a period whose timerId is no longer their current event.
// TIMERR_NOCANDO for an unknown or finished event.
VELLATO_PLATFORM_API UINT timeKillEvent(UINT timerId);
// Milliseconds on the timer's clock (virtual in tests).
VELLATO_PLATFORM_API DWORD timeGetTime(void);

VELLATO_END_C
