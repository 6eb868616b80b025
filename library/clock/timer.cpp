#include "library/clock/timer.h"

#include <atomic>

#include "library/clock/tick_clock.h"
#include "library/frame/library_entry.h"
#include "library/frame/library_lock.h"
#include "library/tonekit.h"
#include "platform/base/guarded.h"
#include "platform/timer/mmtimer.h"
#include "platform/timer/wake_event.h"
#include "platform/ui/window.h"

namespace tonekit {
namespace {

constexpr int16_t kModeOneShot = 0;
constexpr int16_t kModePeriodic = 1;

// A wait longer than this is cut and looked at again when it ends, so no
// deadline leaves the range the timer's clock can wait for.
constexpr uint64_t kLongestWaitMicros = uint64_t{1} << 32;

struct TimerState {
  // Milliseconds of the running periodic timer; non-zero exactly while the
  // timer resolution is held with timeBeginPeriod.
  uint16_t timerPeriod;
  // The one pending timer event; 0 none. Only a callback carrying this
  // identifier and `generation` is current. While the periodic timer runs it
  // is a wake event, moved to the time each request falls due.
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
  // When the periodic timer started, on the timer's clock (microseconds).
  uint64_t startedAt;
  // While the periodic timer runs, the clock has counted the time up to
  // `clockAt` (microseconds on the timer's clock); it counts on in steps that
  // end where wake-ups are due, and the program's calls see it counted up to
  // the last whole period since the start, as a timer counting periods would.
  uint64_t clockAt;
  // Where the wake event stands: the due time of the request, or kNeverDue.
  uint64_t wakeAt;
  // Set during a periodic run: the clock then stands at the run's due time.
  bool inRun;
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

// The periodic timer runs: the clock counts with the timer's clock.
bool counting() { return state.timerMode == kModePeriodic && state.timerId != 0; }

// Where the clock stands at `at`, counted from clockAt; the clock never goes back.
void countUntil(uint64_t at) {
  if (at <= state.clockAt) return;
  advanceClockBy(at - state.clockAt);
  state.clockAt = at;
}

// The moment the clock reaches the requested tick: its exact time, in whole
// microseconds rounded up.
uint64_t requestDueAt() {
  if (state.wakeTick == 0) return vellato::timer::kNeverDue;
  const uint64_t micros = microsUntilTick(state.wakeTick);
  if (micros == kNeverReached) return vellato::timer::kNeverDue;
  return state.clockAt + (micros < kLongestWaitMicros ? micros : kLongestWaitMicros);
}

// The timer's clock as the program's calls see it: read once in each hold of
// the library lock, so the calls made under one hold see one clock, as they
// would if the clock moved only in wake-ups (which need the lock).
uint64_t timeOfThisHold() {
  static uint64_t hold = 0;
  static uint64_t at = 0;
  if (hold != libraryLockHolds()) {
    hold = libraryLockHolds();
    at = vellato::timer::timerNowMicroseconds();
  }
  return at;
}

// Where the program's calls see the clock: counted up to the last whole
// period, or to the last wake-up when that came later. A change the program
// makes to the clock or the tempo takes effect there, so the part of a
// period since then counts at the new tempo, and a re-base drops no more
// than it did when the timer woke every period.
uint64_t programTime() {
  const uint64_t now = timeOfThisHold();
  const uint64_t period = uint64_t{state.timerPeriod} * 1000u;
  const uint64_t lastPeriod =
      now <= state.startedAt || period == 0 ? state.startedAt : now - (now - state.startedAt) % period;
  return lastPeriod > state.clockAt ? lastPeriod : state.clockAt;
}

// Moves the wake event to the request's due time; a request already due runs at once.
void moveWake() {
  const uint64_t dueAt = requestDueAt();
  if (dueAt == state.wakeAt) return;
  state.wakeAt = dueAt;
  vellato::timer::moveWakeEvent(state.timerId, dueAt);
}

void periodicRun() {
  // The program moved the event after the timer had taken this run: the
  // event runs again at its new time.
  if (state.wakeAt > vellato::timer::timerNowMicroseconds()) return;
  countUntil(state.wakeAt);
  state.wakeAt = vellato::timer::kNeverDue;  // the event parked as it ran
  const int32_t now = currentTick();
  if (state.wakeTick != 0 && static_cast<uint32_t>(state.wakeTick) <= static_cast<uint32_t>(now)) {
    postReached(now);
    state.wakeTick = 0;
    state.wakeWindow = 0;
    state.inRun = true;
    runScheduler(now);
    state.inRun = false;
  }
  // The scheduler's next request, or a wait cut short that goes on.
  if (counting()) moveWake();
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

int32_t ticksNow() {
  if (!counting() || state.inRun) return currentTick();
  const uint64_t at = programTime();
  return at > state.clockAt ? tickAfter(at - state.clockAt) : currentTick();
}

ClockChange::ClockChange() {
  if (counting() && !state.inRun) countUntil(programTime());
}

ClockChange::~ClockChange() {
  if (counting() && !state.inRun) moveWake();
}

void requestWake(HWND window, int32_t wakeTick) {
  state.wakeWindow = window;
  state.wakeTick = wakeTick;
  if (counting()) {
    moveWake();
    return;
  }
  // A pending one-shot serves the request; tick 0 is no request, so nothing is armed for it.
  if (state.timerId != 0 || wakeTick == 0) return;
  state.timerMode = kModeOneShot;
  int32_t ticksToGo = static_cast<int32_t>(static_cast<uint32_t>(wakeTick) - static_cast<uint32_t>(currentTick()));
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
    // The period bounds how late a wake-up may come; the timer wakes only
    // when a request falls due, at its exact time, on one wake event.
    state.timerMode = tonekit::kModePeriodic;
    state.timerPeriod = periodMs;
    state.startedAt = vellato::timer::timerNowMicroseconds();
    state.clockAt = state.startedAt;
    state.wakeAt = tonekit::requestDueAt();
    ++state.generation;
    state.timerId = vellato::timer::setWakeEvent(state.wakeAt, TIMER, state.generation);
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
    // The clock keeps the time counted until the stop (inside a wake-up it
    // stands at the wake-up's time already).
    if (tonekit::counting() && !state.inRun) tonekit::countUntil(tonekit::programTime());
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
