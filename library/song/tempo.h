// Tempo: turns a beat interval (us per quarter note), the song's division and
// the tempo percentage into the tick counter's tick length.
#pragma once
#include <stdint.h>

#include "library/clock/tick_clock.h"

namespace tonekit {

// The exact tick length of an SMPTE division (top bit set: minus the frames
// per second in the high byte, 29 meaning 29.97, ticks per frame in the low
// byte) at `percent`: the file's own tick rate, whatever the beat interval.
// {0, 1} for any other division or values outside what can be played.
ExactTickLength smpteTickLength(int16_t division, int16_t percent);

// The exact tick length for `beatInterval` us per quarter at `percent` and
// `division`: (beatInterval x 100) / (percent x division) us. {0, 1} when the
// values are outside what can be played (interval or percent below 1,
// division below 1, interval x 100 beyond 31 bits, or a tick shorter than
// 1 us). With an SMPTE division (below 0) it is smpteTickLength's.
ExactTickLength tickLengthFor(int32_t beatInterval, int16_t percent, int16_t division);

// The length in whole microseconds, truncated: the value _GetTicklen reports,
// equal to dividing by the percentage and then by the division, each truncated.
int32_t wholeMicros(ExactTickLength length);

// A tempo event at `tick`: _SetBeatInterval, except that the time the clock
// already counted past `tick` counts at the new tempo. Caller holds the lock.
int16_t setBeatIntervalAt(int32_t beatInterval, int32_t tick);

}  // namespace tonekit
