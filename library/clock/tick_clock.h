// The tick counter: musical time in 32-bit ticks, advanced by the timer in
// microseconds. It never reads the system time; it moves only by what the
// timer adds, and a re-base drops the part of a tick not yet completed.
#pragma once
#include <stdint.h>

namespace tonekit {

struct TickClock {
  // The current tick is always baseTick + elapsedTicks, wrapping in 32 bits.
  int32_t baseTick;
  // Whole ticks since the last re-base: elapsedMicros / tickLength after an
  // advance, or what a jump set.
  uint32_t elapsedTicks;
  // Microseconds since the last re-base, counted only by the periodic timer.
  uint32_t elapsedMicros;
  // Microseconds per tick; 0 or below never reaches a division: the clock then
  // counts microseconds but no ticks.
  int32_t tickLength;
};

// Callers of these hold the library lock (the timer callback, the sequencer).

// Counts one timer period of `micros` and returns the current tick.
int32_t AdvanceClock(uint16_t micros);
// Makes the current tick exactly `tick` (the microsecond count stays) and returns it.
int32_t JumpClock(int32_t tick);
// Re-bases the clock at `tick` for the scheduler. At the tick the clock itself
// has reached, the microseconds already counted toward the next tick are kept,
// so re-basing at every event does not slow the music; at any other tick it
// is _SetTicks.
void RebaseClockAt(int32_t tick);
// The microseconds counted toward the next tick since the current one was
// reached (0 when the counts disagree, as after a jump).
uint32_t tickFraction();
// Right after a re-base (a tempo change at the current tick): counts `micros`
// already spent at the new tick length, at most one tick less a microsecond.
void keepTickFraction(uint32_t micros);
// The current tick, without taking the lock.
int32_t currentTick();
// The tick length in force, without taking the lock.
int32_t currentTickLength();

}  // namespace tonekit
