// The sounding-note map: for every output channel and key, how many note-ons
// sent are not yet released, so that _AllOff releases each exactly once.
// Callers hold the library lock.
#pragma once
#include <stdint.h>

namespace tonekit {

// Counts one note message as it went to the output: status with the output
// channel, key 0..127, final velocity. A key outside 0..127 is never counted.
void TrackNote(uint8_t status, int16_t key, int16_t velocity);

// The count for one output channel and key (0 outside the map).
int16_t soundingCount(int channel, int key);

}  // namespace tonekit
