// What the channels window shows of a channel, worked out purely: the level
// its meter shows a while after a note-on.
#pragma once
#include <stdint.h>

// The meter falls from the note-on's velocity to nothing in this time.
inline constexpr uint32_t kMeterFallMs = 600;

// 0..127: the velocity, less as the note-on grows older; 0 with no note-on.
int16_t MeterLevel(uint8_t velocity, uint32_t elapsedMs);
