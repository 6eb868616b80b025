#include "library/clock/tick_clock.h"

#include "library/clock/timer.h"
#include "library/frame/library_lock.h"
#include "library/tonekit.h"

namespace tonekit {
namespace {

TickClock tickClock{};

// A tempo change carries at most this many ticks already counted past its
// tick; farther behind (only after a jump or a _SetTicks far away) the clock
// simply re-bases.
constexpr uint32_t kLongestCarryTicks = 1u << 20;

__extension__ typedef unsigned __int128 Wide;

// Counts afresh from `tick`, dropping any fraction of a tick already counted.
void restartClockAt(int32_t tick) {
  tickClock.baseTick = tick;
  tickClock.elapsedTicks = 0;
  tickClock.elapsedTime = 0;
}

void useLength(int32_t whole, ExactTickLength exact) {
  tickClock.tickLength = whole;
  tickClock.exact = exact;
}

}  // namespace

int32_t currentTick() {
  return static_cast<int32_t>(static_cast<uint32_t>(tickClock.baseTick) + tickClock.elapsedTicks);
}

int32_t currentTickLength() { return tickClock.tickLength; }

int32_t AdvanceClock(uint16_t micros) { return advanceClockBy(micros); }

int32_t advanceClockBy(uint64_t micros) {
  tickClock.elapsedTime += micros * tickClock.exact.denominator;
  if (tickClock.exact.numerator > 0) {
    tickClock.elapsedTicks = static_cast<uint32_t>(tickClock.elapsedTime / tickClock.exact.numerator);
  }
  return currentTick();
}

int32_t tickAfter(uint64_t micros) {
  if (tickClock.exact.numerator == 0) return currentTick();
  const uint64_t time = tickClock.elapsedTime + micros * tickClock.exact.denominator;
  return static_cast<int32_t>(static_cast<uint32_t>(tickClock.baseTick) +
                              static_cast<uint32_t>(time / tickClock.exact.numerator));
}

uint64_t microsUntilTick(int32_t tick) {
  if (static_cast<uint32_t>(tick) <= static_cast<uint32_t>(currentTick())) return 0;
  const ExactTickLength length = tickClock.exact;
  if (length.numerator == 0 || length.denominator == 0) return kNeverReached;
  // The count since the re-base that makes the tick: below 2^32 ticks of
  // under 2^31 units, so within 64 bits.
  const uint64_t ticks = static_cast<uint32_t>(tick) - static_cast<uint32_t>(tickClock.baseTick);
  const uint64_t needed = ticks * length.numerator;
  // After a jump the counts may disagree; the next count of time settles it.
  if (needed <= tickClock.elapsedTime) return 0;
  return (needed - tickClock.elapsedTime + length.denominator - 1) / length.denominator;
}

int32_t JumpClock(int32_t tick) {
  tickClock.elapsedTicks = static_cast<uint32_t>(tick) - static_cast<uint32_t>(tickClock.baseTick);
  return currentTick();
}

uint64_t tickFraction() {
  const uint32_t length = tickClock.exact.numerator;
  if (length == 0) return 0;
  const uint64_t counted = uint64_t{tickClock.elapsedTicks} * length;
  if (counted > tickClock.elapsedTime) return 0;
  const uint64_t fraction = tickClock.elapsedTime - counted;
  // After a jump the counts need not agree; only a fraction within one tick is real.
  return fraction < length ? fraction : 0;
}

void RebaseClockAt(int32_t tick) {
  const uint64_t kept = tick == currentTick() ? tickFraction() : 0;
  restartClockAt(tick);
  tickClock.elapsedTime = kept;
}

void setTickLength(int32_t whole, ExactTickLength exact) {
  restartClockAt(currentTick());
  useLength(whole, exact);
}

CountedTime timeSince(int32_t tick) {
  const uint32_t length = tickClock.exact.numerator;
  const uint32_t behind = static_cast<uint32_t>(currentTick()) - static_cast<uint32_t>(tick);
  if (length == 0 || behind > kLongestCarryTicks) return {0, 1};
  return {uint64_t{behind} * length + tickFraction(), tickClock.exact.denominator};
}

bool carryFrom(int32_t tick, CountedTime counted) {
  const ExactTickLength exact = tickClock.exact;
  if (exact.numerator == 0 || counted.denominator == 0) return false;
  // Exact while the denominator stays, as it does between tempo events.
  const Wide converted = Wide{counted.time} * exact.denominator / counted.denominator;
  if (converted / exact.numerator > kLongestCarryTicks) return false;
  restartClockAt(tick);
  tickClock.elapsedTime = static_cast<uint64_t>(converted);
  tickClock.elapsedTicks = static_cast<uint32_t>(tickClock.elapsedTime / exact.numerator);
  return true;
}

void changeTickLengthAt(int32_t tick, int32_t whole, ExactTickLength exact) {
  const uint32_t behind = static_cast<uint32_t>(currentTick()) - static_cast<uint32_t>(tick);
  if (tickClock.exact.numerator == 0 || exact.numerator == 0 || behind > kLongestCarryTicks) {
    setTickLength(whole, exact);
    return;
  }
  // The time since `tick`, exact in the old length's unit, counted on in the new one's.
  const CountedTime since = timeSince(tick);
  useLength(whole, exact);
  if (!carryFrom(tick, since)) restartClockAt(currentTick());
}

}  // namespace tonekit

using tonekit::tickClock;

extern "C" int32_t _GetTicks(void) {
  return tonekit::locked(0, [&]() -> int32_t { return tonekit::ticksNow(); });
}

extern "C" int32_t _SetTicks(int32_t tick) {
  return tonekit::locked(0, [&]() -> int32_t {
    const tonekit::ClockChange change;
    tonekit::restartClockAt(tick);
    return tick;
  });
}

extern "C" int32_t _GetTicklen(void) { return tonekit::lockedGet(tickClock.tickLength); }

extern "C" int32_t _SetTicklen(int32_t microseconds) {
  return tonekit::locked(0, [&]() -> int32_t {
    const uint32_t exact = microseconds > 0 ? static_cast<uint32_t>(microseconds) : 0u;
    const tonekit::ClockChange change;
    tonekit::setTickLength(microseconds, {exact, 1});
    return microseconds;
  });
}
