// The multimedia timer's C entry points over the chosen engine.
#include "platform/timer/mmtimer.h"

#include <map>
#include <mutex>

#include "platform/base/guarded.h"
#include "platform/timer/timer_engine.h"

namespace {

// These bounds are reported by timeGetDevCaps and also limit timeSetEvent delays to 1 through
// 65535 ms.
constexpr UINT kPeriodMin = 1;
constexpr UINT kPeriodMax = 0xFFFF;

// Guards only the counts; begin and end requests never reach the engine or change its timing.
std::mutex periodMutex;
// Outstanding timeBeginPeriod calls per period; each needs its timeEndPeriod.
std::map<UINT, unsigned long> periodRequests;

bool periodInRange(UINT period) { return period >= kPeriodMin && period <= kPeriodMax; }

}  // namespace

namespace vellato::timer {

// Totals the counts over all periods: two begins with 1 and one with 10 give 3.
unsigned long outstandingPeriodRequests() {
  std::lock_guard<std::mutex> lock(periodMutex);
  unsigned long total = 0;
  for (const auto& entry : periodRequests) total += entry.second;
  return total;
}

}  // namespace vellato::timer

extern "C" {

UINT timeGetDevCaps(TIMECAPS* caps, UINT size) {
  return vellato::base::guarded(TIMERR_NOCANDO, [&]() -> UINT {
    // A record smaller than TIMECAPS gets TIMERR_STRUCT and is left untouched.
    if (caps == nullptr || size < sizeof(TIMECAPS)) return TIMERR_STRUCT;
    caps->wPeriodMin = kPeriodMin;
    caps->wPeriodMax = kPeriodMax;
    return TIMERR_NOERROR;
  });
}

UINT timeBeginPeriod(UINT period) {
  return vellato::base::guarded(TIMERR_NOCANDO, [&]() -> UINT {
    if (!periodInRange(period)) return TIMERR_NOCANDO;
    std::lock_guard<std::mutex> lock(periodMutex);
    ++periodRequests[period];
    return TIMERR_NOERROR;
  });
}

UINT timeEndPeriod(UINT period) {
  return vellato::base::guarded(TIMERR_NOCANDO, [&]() -> UINT {
    if (!periodInRange(period)) return TIMERR_NOCANDO;
    std::lock_guard<std::mutex> lock(periodMutex);
    auto it = periodRequests.find(period);
    // An end without a matching begin is refused rather than counted below zero.
    if (it == periodRequests.end()) return TIMERR_NOCANDO;
    // The entry leaves with its last matched begin, so every period in the map has a count of at
    // least 1.
    if (--it->second == 0) periodRequests.erase(it);
    return TIMERR_NOERROR;
  });
}

UINT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD user, UINT flags) {
  (void)resolution;  // every event runs at the engine's best accuracy
  // 0 too when the timer thread cannot start.
  return vellato::base::guarded(0, [&]() -> UINT {
    // The delay also serves as the period for TIME_PERIODIC; any other flag bit fails the call, so
    // 0 (TIME_ONESHOT) is the only other accepted value.
    if (callback == nullptr || !periodInRange(delay) || (flags & ~TIME_PERIODIC) != 0) return 0;
    // The delay is widened to 64 bits before becoming microseconds: 65535 ms gives 65535000 µs.
    return vellato::timer::currentTimerEngine().setEvent(uint64_t{delay} * 1000u, (flags & TIME_PERIODIC) != 0,
                                                         callback, user);
  });
}

UINT timeKillEvent(UINT timerId) {
  return vellato::base::guarded(TIMERR_NOCANDO, [&]() -> UINT {
    return vellato::timer::currentTimerEngine().killEvent(timerId) ? TIMERR_NOERROR : TIMERR_NOCANDO;
  });
}

DWORD timeGetTime(void) {
  // The engine's microseconds are truncated to whole milliseconds, so 1999 µs reads as 1.
  return vellato::base::guarded(
      0, [&]() -> DWORD { return static_cast<DWORD>(vellato::timer::currentTimerEngine().nowMicroseconds() / 1000u); });
}

}  // extern "C"
