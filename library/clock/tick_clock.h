// The tick counter: musical time in 32-bit ticks, advanced by the timer in
// microseconds. It never reads the system time; it moves only by what the
// timer adds. It counts with the exact tick length (a ratio), so no rounding
// accumulates over a song; the whole microseconds are what it reports.
#pragma once
#include <stdint.h>

namespace tonekit {

// An exact tick length: numerator / denominator microseconds.
// Invariant: numerator < 2^31 and denominator in 1 .. 2^30, so that a count of
// 2^32 microseconds times the denominator fits 64 bits; numerator 0 counts no ticks.
struct ExactTickLength {
  uint32_t numerator;
  uint32_t denominator;
};

struct TickClock {
  // The current tick is always baseTick + elapsedTicks, wrapping in 32 bits.
  int32_t baseTick;
  // Whole ticks since the last re-base: elapsedTime / exact.numerator after
  // an advance, or what a jump set.
  uint32_t elapsedTicks;
  // Time since the last re-base in 1/exact.denominator microseconds: what the
  // periodic timer counted, plus the part of a tick a re-base carried over.
  uint64_t elapsedTime;
  // Microseconds per tick in whole microseconds, as _GetTicklen reports it;
  // 0 or below counts microseconds but no ticks.
  int32_t tickLength;
  // The tick length the clock counts with.
  ExactTickLength exact;
};

// Callers of these hold the library lock (the timer callback, the sequencer).

// Counts one timer period of `micros` and returns the current tick.
int32_t AdvanceClock(uint16_t micros);
// Counts `micros` of elapsed time, of any length, and returns the current tick.
int32_t advanceClockBy(uint64_t micros);
// The current tick once `micros` more are counted; the clock does not move.
int32_t tickAfter(uint64_t micros);
// The whole microseconds the clock must still count until the current tick
// reaches `tick` (compared as unsigned 32-bit values, as the timer compares
// a wake tick): 0 when it has, kNeverReached when it never will (no tick
// length). The exact time rounded up, so a wake-up then finds the tick reached.
inline constexpr uint64_t kNeverReached = UINT64_MAX;
uint64_t microsUntilTick(int32_t tick);
// Makes the current tick exactly `tick` (the time count stays) and returns it.
int32_t JumpClock(int32_t tick);
// Re-bases the clock at `tick` for the scheduler. At the tick the clock itself
// has reached, the time already counted toward the next tick is kept, so
// re-basing at every event does not slow the music; at any other tick it is
// _SetTicks.
void RebaseClockAt(int32_t tick);
// The time counted toward the next tick since the current one was reached,
// in 1/denominator microseconds (0 when the counts disagree, as after a jump).
uint64_t tickFraction();
// Re-bases at the current tick, dropping the part of a tick not completed,
// and counts on at `exact` (`whole` is what _GetTicklen reports): _SetTicklen
// with an exact length.
void setTickLength(int32_t whole, ExactTickLength exact);
// A tempo change that took effect at `tick`, at or behind the current tick:
// the clock counts from `tick` on at the new length, and the time it already
// counted past `tick` counts at the new length too (the clock may move back
// or forward). Otherwise it is setTickLength.
void changeTickLengthAt(int32_t tick, int32_t whole, ExactTickLength exact);
// Time the clock counted since `tick` (at or behind the current tick), in
// 1/denominator microseconds of the tick length then in force.
struct CountedTime {
  uint64_t time;
  uint32_t denominator;
};
CountedTime timeSince(int32_t tick);
// Counts on from `tick` at the tick length in force, with `counted` already
// behind it: the clock's tick is as far past `tick` as that time makes. False,
// and the clock untouched, where that time cannot be carried (no tick length,
// or more than about a million ticks).
bool carryFrom(int32_t tick, CountedTime counted);
// The current tick, without taking the lock.
int32_t currentTick();
// The tick length in force in whole microseconds, without taking the lock.
int32_t currentTickLength();

}  // namespace tonekit
