// Tempo: turns a beat interval (us per quarter note), the song's division and
// the tempo percentage into the tick counter's tick length.
#pragma once
#include <stdint.h>

namespace tonekit {

// The tick length in us of an SMPTE division (top bit set: minus the frames
// per second in the high byte, 29 meaning 29.97, ticks per frame in the low
// byte) at `percent`: the file's own tick rate, whatever the beat interval.
// 0 for any other division or values outside what can be played.
int32_t smpteTickLength(int16_t division, int16_t percent);

// The tick length in us for `beatInterval` us per quarter at `percent` and
// `division`, each division truncated in this order; 0 when the values are
// outside what can be played (interval or percent below 1, division below 1,
// interval x 100 beyond 31 bits, or a tick shorter than 1 us).
// With an SMPTE division (below 0) it is smpteTickLength's.
int32_t tickLengthFor(int32_t beatInterval, int16_t percent, int16_t division);

}  // namespace tonekit
