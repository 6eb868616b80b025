#include "library/clock/timer.h"

#include <atomic>

#include "library/clock/tick_clock.h"
#include "library/frame/library_entry.h"
#include "library/frame/library_lock.h"
#include "library/tonekit.h"
#include "platform/base/guarded.h"
#include "platform/timer/mmtimer.h"
#include "platform/ui/window.h"

namespace tonekit {
namespace {

constexpr int16_t kModeOneShot = 0;
constexpr int16_t kModePeriodic = 1;

struct TimerState {
  // Milliseconds of the running periodic timer; non-zero exactly while the
  // timer resolution is held with timeBeginPeriod.
  uint16_t timerPeriod;
  // The one pending timer event; 0 none. Only a callback carrying this
  // identifier and `generation` is current.
  UINT timerId;
  // How the current event is read: kModePeriodic or kModeOneShot.
  int16_t timerMode;
  // Tick at which to call the scheduler; 0 means no request (so tick 0 is never served).
  int32_t wakeTick;
  // Receives MIDI_TIMER when the request is served; 0 posts nothing.
  HWND wakeWindow;
  TIMECAPS timerCaps;
  // Passed as the event's user data; bumped at every timeSetEvent so that a
  // late callback of an event that was killed never passes for a newer one.
  DWORD generation;
};

// All fields are touched only under the library lock.
TimerState state{};

std::atomic<Scheduler> scheduler{nullptr};

void runScheduler(int32_t now) {
  Scheduler run = scheduler.load(std::memory_order_acquire);
  if (run) run(now);
}

void postReached(int32_t now) {
  if (state.wakeWindow != 0) PostNotice(state.wakeWindow, timerMessage(), 0, now);
}

UINT armEvent(UINT delayMs, UINT flags) {
  ++state.generation;
  return timeSetEvent(delayMs, 1, TIMER, state.generation, flags);
}

void reportSetEventFailure() { _winDebug("StartTimer", "timeSetEvent failed"); }

uint32_t longestOneShotMs() {
  uint32_t longest = state.timerCaps.wPeriodMax;
  return (longest == 0 || longest > kLongestOneShotMs) ? kLongestOneShotMs : longest;
}

void periodicRun() {
  // The period is counted in pieces that fit the clock's 16-bit step, so
  // periods over 65 ms still add their full length.
  uint32_t step = static_cast<uint32_t>(state.timerPeriod) * 1000u;
  int32_t now = currentTick();
  do {
    uint16_t piece = static_cast<uint16_t>(step > 0xFFFFu ? 0xFFFFu : step);
    now = AdvanceClock(piece);
    step -= piece;
  } while (step > 0);
  if (state.wakeTick == 0) return;
  if (static_cast<uint32_t>(state.wakeTick) > static_cast<uint32_t>(now)) return;
  postReached(now);
  state.wakeTick = 0;
  state.wakeWindow = 0;
  runScheduler(now);
}

void oneShotRun() {
  state.timerId = 0;
  if (state.wakeTick == 0) return;
  int32_t now = JumpClock(state.wakeTick);
  postReached(now);
  state.wakeTick = 0;
  state.wakeWindow = 0;
  runScheduler(now);
}

}  // namespace

void setScheduler(Scheduler run) { scheduler.store(run, std::memory_order_release); }

TimerEvent currentTimerEvent() {
  if (state.timerId == 0) return {0, 0};
  return {state.timerId, state.generation};
}

uint16_t oneShotDelayMs(int32_t ticksToGo, int32_t tickLength, uint32_t longestMs) {
  if (longestMs == 0) longestMs = 1;
  if (ticksToGo <= 0 || tickLength <= 0) return 1;
  uint64_t micros = static_cast<uint64_t>(ticksToGo) * static_cast<uint64_t>(tickLength);
  uint64_t ms = (micros + 999u) / 1000u;
  if (ms < 1) ms = 1;
  if (ms > longestMs) ms = longestMs;
  return static_cast<uint16_t>(ms);
}

void requestWake(HWND window, int32_t wakeTick) {
  state.wakeWindow = window;
  state.wakeTick = wakeTick;
  // A running event serves the request; tick 0 is no request, so nothing is armed for it.
  if (state.timerId != 0 || wakeTick == 0) return;
  state.timerMode = kModeOneShot;
  int32_t ticksToGo = static_cast<int32_t>(static_cast<uint32_t>(wakeTick) -
                                           static_cast<uint32_t>(currentTick()));
  uint16_t delay = oneShotDelayMs(ticksToGo, currentTickLength(), longestOneShotMs());
  state.timerId = armEvent(delay, TIME_ONESHOT);
  if (state.timerId == 0) {
    reportSetEventFailure();
    state.timerPeriod = 0;
  }
}

}  // namespace tonekit

using tonekit::state;

extern "C" int16_t _MMDllStart(void) {
  return tonekit::locked(0, [&]() -> int16_t {
    _SetupTimer();
    return 0;
  });
}

extern "C" int16_t _MMDllEnd(void) {
  return tonekit::locked(0, [&]() -> int16_t {
    _RemoveTimer();
    return 0;
  });
}

extern "C" uint16_t _SetupTimer(void) {
  return tonekit::locked(0, [&]() -> uint16_t {
    timeGetDevCaps(&state.timerCaps, sizeof state.timerCaps);
    return state.timerCaps.wPeriodMin;
  });
}

extern "C" int16_t _RemoveTimer(void) {
  return vellato::base::guarded(0, [&]() -> int16_t { return _StopTimer(); });
}

extern "C" uint16_t _GetTimerSpeed(void) { return tonekit::lockedGet(state.timerPeriod); }

extern "C" int16_t _StartTimer(uint16_t periodMs) {
  return tonekit::locked(-1, [&]() -> int16_t {
    if (periodMs == 0) return -1;
    if (state.timerPeriod != 0) return -2;
    if (timeBeginPeriod(periodMs) != TIMERR_NOERROR) return -3;
    // A one-shot still pending would otherwise stay armed beside the periodic
    // timer; the periodic timer serves its request instead.
    if (state.timerId != 0) {
      timeKillEvent(state.timerId);
      state.timerId = 0;
    }
    state.timerMode = tonekit::kModePeriodic;
    state.timerPeriod = periodMs;
    state.timerId = tonekit::armEvent(periodMs, TIME_PERIODIC);
    if (state.timerId == 0) {
      tonekit::reportSetEventFailure();
      _StopTimer();
      state.timerPeriod = 0;
    }
    return static_cast<int16_t>(state.timerPeriod);
  });
}

extern "C" int16_t _SetEvent(HWND window, int32_t wakeTick) {
  return tonekit::locked(0, [&]() -> int16_t {
    tonekit::requestWake(window, wakeTick);
    return 0;
  });
}

extern "C" int16_t _StopTimer(void) {
  return tonekit::locked(0, [&]() -> int16_t {
    // timeKillEvent never waits for a callback blocked on this lock; that
    // callback then finds its event no longer current and does nothing.
    if (state.timerId != 0) {
      timeKillEvent(state.timerId);
      state.timerId = 0;
    }
    if (state.timerPeriod != 0) {
      timeEndPeriod(state.timerPeriod);
      state.timerPeriod = 0;
    }
    return 0;
  });
}

extern "C" void TIMER(UINT timerId, UINT /*msg*/, DWORD user, DWORD /*dw1*/, DWORD /*dw2*/) {
  tonekit::locked([&] {
    if (timerId == 0 || timerId != state.timerId || user != state.generation) return;
    if (state.timerMode == tonekit::kModePeriodic) {
      tonekit::periodicRun();
    } else if (state.timerMode == tonekit::kModeOneShot) {
      tonekit::oneShotRun();
    }
  });
}
