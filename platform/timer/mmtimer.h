// The multimedia timer, with C linkage.
#pragma once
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

UINT timeGetDevCaps(TIMECAPS* caps, UINT size);
UINT timeBeginPeriod(UINT period);
UINT timeEndPeriod(UINT period);
// Returns the event's identifier, 0 on failure.
UINT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD user, UINT flags);
UINT timeKillEvent(UINT timerId);
// Milliseconds on the timer's clock (virtual in tests).
DWORD timeGetTime(void);

VELLATO_END_C
