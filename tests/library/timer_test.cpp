#include "library/clock/timer.h"

#include <gtest/gtest.h>

#include <vector>

#include "library/frame/library_lock.h"
#include "library/tonekit.h"
#include "platform/testing/test_api.h"
#include "platform/timer/mmtimer.h"
#include "platform/timer/virtual_timer_engine.h"
#include "platform/ui/window.h"

namespace {

std::vector<int32_t> served;

void recordScheduler(int32_t now) { served.push_back(now); }

LRESULT plainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

HWND wakeWindow() {
  static HWND window = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = plainWindowProc;
    wc.lpszClassName = "ClockTestWake";
    RegisterClass(&wc);
    return CreateWindow("ClockTestWake", "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr);
  }();
  return window;
}

UINT timerMessage() { return RegisterWindowMessage(TONEKIT_TIMER_MESSAGE_NAME); }

// The lParams of the MIDI_TIMER messages posted since the last call.
std::vector<int32_t> takePosted() {
  std::vector<int32_t> ticks;
  MSG msg;
  while (PeekMessage(&msg, 0, timerMessage(), timerMessage(), PM_REMOVE | PM_NOYIELD)) {
    EXPECT_EQ(msg.hwnd, wakeWindow());
    EXPECT_EQ(msg.wParam, 0);
    ticks.push_back(msg.lParam);
  }
  return ticks;
}

using Ticks = std::vector<int32_t>;

class Timer : public ::testing::Test {
 protected:
  void SetUp() override {
    vellato::testapi::useVirtualTime();
    _StopTimer();
    _SetEvent(0, 0);
    _SetTicklen(1000);  // 1 ms ticks: a 4 ms period adds 4
    _SetTicks(0);
    ASSERT_NE(wakeWindow(), 0);
    takePosted();
    served.clear();
    tonekit::setScheduler(recordScheduler);
  }
  void TearDown() override {
    _StopTimer();
    _SetEvent(0, 0);
    tonekit::setScheduler(nullptr);
    EXPECT_EQ(vellato::testapi::outstandingPeriodRequests(), 0u);
  }
  static void advanceMs(uint32_t ms) { vellato::testapi::advanceMilliseconds(ms); }
};

TEST_F(Timer, StartRefusesPeriodZeroAndASecondStart) {
  EXPECT_EQ(_GetTimerSpeed(), 0);
  EXPECT_EQ(_StartTimer(0), -1);
  EXPECT_EQ(_GetTimerSpeed(), 0);
  EXPECT_EQ(_StartTimer(4), 4);
  EXPECT_EQ(_StartTimer(8), -2);
  EXPECT_EQ(_GetTimerSpeed(), 4);
  EXPECT_EQ(vellato::testapi::outstandingPeriodRequests(), 1u);
  advanceMs(8);
  EXPECT_EQ(_GetTicks(), 8);  // still the first period
  EXPECT_EQ(_StopTimer(), 0);
  EXPECT_EQ(_GetTimerSpeed(), 0);
  EXPECT_EQ(vellato::testapi::outstandingPeriodRequests(), 0u);
  advanceMs(8);
  EXPECT_EQ(_GetTicks(), 8);
}

// One wake request under each timer mode, followed step by step: how long
// virtual time advances, what the scheduler has been called with by then,
// and (when given) the tick the clock shows.
struct Step {
  uint32_t ms;
  Ticks served;
  int32_t ticks = -1;  // -1: not looked at
};

struct WakeCase {
  const char* name;
  int32_t startTick;
  int32_t tickLength;  // us per tick
  uint16_t period;     // the periodic timer's, 0 for none
  bool request;        // _SetEvent is called
  bool toWindow;       // the request names the wake window
  int32_t wakeTick;
  bool periodicAfterRequest;  // else the periodic timer starts first
  bool stopAfterRequest;
  std::vector<Step> steps;
  Ticks posted;  // MIDI_TIMER lParams, in order
};

TEST_F(Timer, WakeRequestsAreServedOnceWhenTheirTickIsReached) {
  const WakeCase cases[] = {
      {"idle advances nothing", 0, 1000, 0, false, false, 0, false, false, {{100, {}, 0}}, {}},
      {"periodic without a request only counts", 0, 1000, 4, false, false, 0, false, false, {{40, {}, 40}}, {}},
      {"periods over 65 ms count whole", 0, 1000, 100, false, false, 0, false, false, {{200, {}, 200}}, {}},
      // The program reads the clock at the last period, or at the wake-up when later.
      {"periodic serves at the exact time of the tick, once",
       0,
       1000,
       4,
       true,
       true,
       10,
       false,
       false,
       {{9, {}, 8}, {1, {10}, 10}, {1, {10}, 10}, {40, {10}, 48}},
       {10}},
      {"a request already due is served at once with the current tick",
       100,
       1000,
       4,
       true,
       true,
       50,
       false,
       false,
       {{0, {100}, 100}},
       {100}},
      {"no wake window still calls the scheduler", 0, 1000, 4, true, false, 8, false, false, {{8, {8}}}, {}},
      {"tick 0 is no request while the timer runs", 0, 1000, 4, true, true, 0, false, false, {{40, {}}}, {}},
      {"tick 0 arms nothing while idle", 0, 1000, 0, true, true, 0, false, false, {{1000, {}, 0}}, {}},
      {"one-shot jumps to the wake tick once and is over",
       0,
       4166,
       0,
       true,
       true,
       10,
       false,
       false,
       {{41, {}}, {1, {10}, 10}, {100, {10}, 10}},
       {10}},  // 41,660 us: 42 ms
      {"one-shot for a due request fires after 1 ms", 500, 1000, 0, true, true, 480, false, false, {{1, {480}}}, {480}},
      {"a stopped one-shot never fires", 0, 1000, 0, true, true, 10, false, true, {{100, {}, 0}}, {}},
      {"a start while a one-shot is pending serves the request once",
       0,
       1000,
       4,
       true,
       true,
       10,
       true,
       false,
       {{30, {10}}},
       {10}},
  };
  for (const WakeCase& c : cases) {
    SCOPED_TRACE(c.name);
    _StopTimer();
    _SetEvent(0, 0);
    _SetTicklen(c.tickLength);
    _SetTicks(c.startTick);
    takePosted();
    served.clear();
    if (c.period != 0 && !c.periodicAfterRequest) {
      ASSERT_EQ(_StartTimer(c.period), c.period);
    }
    if (c.request) _SetEvent(c.toWindow ? wakeWindow() : 0, c.wakeTick);
    if (c.period != 0 && c.periodicAfterRequest) {
      ASSERT_EQ(_StartTimer(c.period), c.period);
    }
    if (c.stopAfterRequest) _StopTimer();
    for (const Step& step : c.steps) {
      advanceMs(step.ms);
      EXPECT_EQ(served, step.served) << "after " << step.ms << " ms more";
      if (step.ticks >= 0) {
        EXPECT_EQ(_GetTicks(), step.ticks);
      }
    }
    EXPECT_EQ(takePosted(), c.posted);
  }
}

TEST_F(Timer, SchedulerLeavingTheNextRequestKeepsPlaying) {
  tonekit::setScheduler([](int32_t now) {
    served.push_back(now);
    _SetTicks(now);
    _SetEvent(wakeWindow(), now + 6);
  });
  _StartTimer(4);
  _SetEvent(wakeWindow(), 6);
  advanceMs(24);
  // Each request at the exact time of its tick: 6 at 6 ms, re-based there, 12 at 12 ms, and so on.
  EXPECT_EQ(served, (Ticks{6, 12, 18, 24}));
  EXPECT_EQ(takePosted(), (Ticks{6, 12, 18, 24}));
}

TEST_F(Timer, RequestLeftFromBeforeAStopFiresAfterTheNextStart) {
  _StartTimer(4);
  _SetEvent(wakeWindow(), 20);
  advanceMs(8);
  _StopTimer();
  advanceMs(40);
  EXPECT_EQ(served, Ticks{});
  _StartTimer(4);
  advanceMs(8);
  EXPECT_EQ(served, Ticks{});
  advanceMs(4);
  EXPECT_EQ(served, Ticks{20});
}

TEST_F(Timer, CallbackOfAnEventNoLongerCurrentDoesNothing) {
  _StartTimer(4);
  _SetEvent(wakeWindow(), 1);
  tonekit::TimerEvent event;
  {
    tonekit::LibraryLock lock;
    event = tonekit::currentTimerEvent();
  }
  ASSERT_NE(event.id, 0);
  TIMER(event.id, 0, event.user - 1, 0, 0);
  TIMER(static_cast<UINT>(event.id + 1), 0, event.user, 0, 0);
  TIMER(0, 0, 0, 0, 0);
  // The current event before its time: a run the timer had taken before the
  // event moved on, which runs again when it is due.
  TIMER(event.id, 0, event.user, 0, 0);
  EXPECT_EQ(_GetTicks(), 0);
  EXPECT_EQ(served, Ticks{});
  advanceMs(1);
  EXPECT_EQ(_GetTicks(), 1);
  EXPECT_EQ(served, Ticks{1});
}

// The timer sleeps until a request is due: with none, nothing is armed to run
// however long the song's clock counts; with one, the single deadline is the
// exact time of its tick, and it follows every change of the clock.
TEST_F(Timer, OnlyADueRequestWakesTheTimerAndItFollowsTheClock) {
  auto nextWake = [] {
    uint64_t deadline = 0;
    return vellato::timer::virtualTimerEngine().nextDeadline(deadline) ? deadline : UINT64_MAX;
  };
  const uint64_t start = vellato::testapi::nowMicroseconds();
  ASSERT_EQ(_StartTimer(4), 4);
  EXPECT_EQ(nextWake(), UINT64_MAX);
  advanceMs(1000);
  EXPECT_EQ(_GetTicks(), 1000);
  EXPECT_EQ(nextWake(), UINT64_MAX);

  _SetEvent(wakeWindow(), 1010);
  EXPECT_EQ(nextWake(), start + 1010000);
  advanceMs(4);
  _SetTicklen(2000);  // at tick 1004: the 6 ticks left take 12 ms
  EXPECT_EQ(nextWake(), start + 1016000);
  _SetTicks(1007);  // 3 ticks left
  EXPECT_EQ(nextWake(), start + 1010000);
  _SetEvent(wakeWindow(), 1009);
  EXPECT_EQ(nextWake(), start + 1008000);
  _SetBeatInterval(500000);  // division 120 (none loaded): 4166 2/3 us a tick
  EXPECT_EQ(nextWake(), start + 1004000 + 8334);
  advanceMs(8);
  EXPECT_EQ(served, Ticks{});
  vellato::testapi::advanceMicroseconds(334);
  EXPECT_EQ(served, Ticks{1009});
  EXPECT_EQ(takePosted(), Ticks{1009});
  EXPECT_EQ(nextWake(), UINT64_MAX);
  _StopTimer();
  _SetTicklen(1000);
}

// _MMDllEnd at exit and WEP before an unload both leave no timer event pending.
TEST_F(Timer, DllEndAndWepStopARunningTimer) {
  struct Ending {
    const char* name;
    int16_t (*end)();
  };
  const Ending endings[] = {{"_MMDllEnd", [] { return _MMDllEnd(); }}, {"WEP", [] { return WEP(0); }}};
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    _SetTicks(0);
    EXPECT_EQ(_MMDllStart(), 0);
    ASSERT_EQ(_StartTimer(4), 4);
    advanceMs(4);
    EXPECT_EQ(ending.end(), 0);
    EXPECT_EQ(_GetTimerSpeed(), 0);
    EXPECT_EQ(vellato::testapi::outstandingPeriodRequests(), 0u);
    advanceMs(40);
    EXPECT_EQ(_GetTicks(), 4);
  }
}

TEST_F(Timer, SetupReportsTheShortestPeriod) {
  TIMECAPS caps{};
  ASSERT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
  EXPECT_EQ(_SetupTimer(), caps.wPeriodMin);
}

struct DelayCase {
  int32_t ticksToGo;
  int32_t tickLength;
  uint32_t longest;
  uint16_t ms;
};

TEST(OneShotDelay, RoundsUpInSixtyFourBitsWithinTheTimersRange) {
  const DelayCase cases[] = {
      {10, 4166, 0xFFFF, 42},           // 41,660 us
      {2, 1000, 0xFFFF, 2},             // exact
      {1, 520, 0xFFFF, 1},              // under a ms: still 1
      {3, 520, 0xFFFF, 2},              // 1,560 us
      {0, 4166, 0xFFFF, 1},             // due now
      {-40, 4166, 0xFFFF, 1},           // behind
      {5, 0, 0xFFFF, 1},                // no tick length
      {100000, 41666, 0xFFFF, 0xFFFF},  // 4,166,600 ms cut to the longest
      {INT32_MAX, INT32_MAX, 0xFFFF, 0xFFFF},
      {1000, 1000, 500, 500},
  };
  for (const DelayCase& c : cases) {
    EXPECT_EQ(tonekit::oneShotDelayMs(c.ticksToGo, c.tickLength, c.longest), c.ms)
        << c.ticksToGo << " ticks of " << c.tickLength;
  }
}

}  // namespace
