#include "library/clock/tick_clock.h"

#include "library/frame/library_lock.h"
#include "library/tonekit.h"

namespace tonekit {
namespace {

TickClock tickClock{};

}  // namespace

int32_t currentTick() {
  return static_cast<int32_t>(static_cast<uint32_t>(tickClock.baseTick) + tickClock.elapsedTicks);
}

int32_t currentTickLength() { return tickClock.tickLength; }

int32_t AdvanceClock(uint16_t micros) {
  tickClock.elapsedMicros += micros;
  if (tickClock.tickLength > 0) {
    tickClock.elapsedTicks = tickClock.elapsedMicros / static_cast<uint32_t>(tickClock.tickLength);
  }
  return currentTick();
}

int32_t JumpClock(int32_t tick) {
  tickClock.elapsedTicks = static_cast<uint32_t>(tick) - static_cast<uint32_t>(tickClock.baseTick);
  return currentTick();
}

uint32_t tickFraction() {
  if (tickClock.tickLength <= 0) return 0;
  const uint64_t counted = static_cast<uint64_t>(tickClock.elapsedTicks) * static_cast<uint32_t>(tickClock.tickLength);
  if (counted > tickClock.elapsedMicros) return 0;
  const uint64_t fraction = tickClock.elapsedMicros - counted;
  // After a jump the counts need not agree; only a fraction within one tick is real.
  return fraction < static_cast<uint32_t>(tickClock.tickLength) ? static_cast<uint32_t>(fraction) : 0;
}

void keepTickFraction(uint32_t micros) {
  if (tickClock.elapsedTicks != 0 || tickClock.tickLength <= 0) return;
  const auto longest = static_cast<uint32_t>(tickClock.tickLength) - 1;
  tickClock.elapsedMicros = micros < longest ? micros : longest;
}

namespace {

// Counts afresh from `tick`, dropping any fraction of a tick already counted.
void restartClockAt(int32_t tick) {
  tickClock.baseTick = tick;
  tickClock.elapsedTicks = 0;
  tickClock.elapsedMicros = 0;
}

}  // namespace

void RebaseClockAt(int32_t tick) {
  const uint32_t kept = tick == currentTick() ? tickFraction() : 0;
  restartClockAt(tick);
  tickClock.elapsedMicros = kept;
}

}  // namespace tonekit

using tonekit::tickClock;

extern "C" int32_t _GetTicks(void) {
  return tonekit::locked(0, [&]() -> int32_t {
    return tonekit::currentTick();
  });
}

extern "C" int32_t _SetTicks(int32_t tick) {
  return tonekit::locked(0, [&]() -> int32_t {
    tonekit::restartClockAt(tick);
    return tick;
  });
}

extern "C" int32_t _GetTicklen(void) { return tonekit::lockedGet(tickClock.tickLength); }

extern "C" int32_t _SetTicklen(int32_t microseconds) {
  return tonekit::locked(0, [&]() -> int32_t {
    tonekit::restartClockAt(tonekit::currentTick());
    tickClock.tickLength = microseconds;
    return microseconds;
  });
}
