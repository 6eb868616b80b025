#include "library/clock/timer.h"

#include <gtest/gtest.h>

#include <vector>

#include "library/frame/library_lock.h"
#include "library/tonekit.h"
#include "platform/testing/test_api.h"
#include "platform/timer/mmtimer.h"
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

TEST_F(Timer, IdleAdvancesNothing) {
  advanceMs(100);
  EXPECT_EQ(_GetTicks(), 0);
  EXPECT_EQ(served, Ticks{});
}

TEST_F(Timer, PeriodicServesARequestOnceAtTheFirstPeriodReachingIt) {
  _StartTimer(4);
  _SetEvent(wakeWindow(), 10);
  advanceMs(11);
  EXPECT_EQ(served, Ticks{});
  advanceMs(1);
  EXPECT_EQ(served, Ticks{12});
  EXPECT_EQ(takePosted(), Ticks{12});
  advanceMs(40);
  EXPECT_EQ(served, Ticks{12});
  EXPECT_EQ(takePosted(), Ticks{});
  EXPECT_EQ(_GetTicks(), 52);
}

TEST_F(Timer, PeriodicWithoutARequestOnlyCounts) {
  _StartTimer(4);
  advanceMs(40);
  EXPECT_EQ(_GetTicks(), 40);
  EXPECT_EQ(served, Ticks{});
}

TEST_F(Timer, RequestAtTickZeroIsNeverServed) {
  _StartTimer(4);
  _SetEvent(wakeWindow(), 0);
  advanceMs(40);
  _StopTimer();
  _SetTicks(0);
  _SetEvent(wakeWindow(), 0);  // idle: nothing is armed either
  advanceMs(1000);
  EXPECT_EQ(served, Ticks{});
  EXPECT_EQ(takePosted(), Ticks{});
}

TEST_F(Timer, RequestAlreadyDueFiresAtTheNextPeriodWithTheCurrentTick) {
  _SetTicks(100);
  _StartTimer(4);
  _SetEvent(wakeWindow(), 50);
  advanceMs(3);
  EXPECT_EQ(served, Ticks{});
  advanceMs(1);
  EXPECT_EQ(served, Ticks{104});
  EXPECT_EQ(takePosted(), Ticks{104});
}

TEST_F(Timer, NoWakeWindowStillCallsTheScheduler) {
  _StartTimer(4);
  _SetEvent(0, 8);
  advanceMs(8);
  EXPECT_EQ(served, Ticks{8});
  EXPECT_EQ(takePosted(), Ticks{});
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
  // 6 is reached at 8; re-based there, 14 at 16, 22 at 24.
  EXPECT_EQ(served, (Ticks{8, 16, 24}));
  EXPECT_EQ(takePosted(), (Ticks{8, 16, 24}));
}

TEST_F(Timer, PeriodsOver65MsCountTheirWholeLength) {
  ASSERT_EQ(_StartTimer(100), 100);
  advanceMs(200);
  EXPECT_EQ(_GetTicks(), 200);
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

TEST_F(Timer, OneShotJumpsToTheWakeTickOnceAndIsOver) {
  _SetTicklen(4166);
  _SetEvent(wakeWindow(), 10);  // 41,660 us: 42 ms
  advanceMs(41);
  EXPECT_EQ(served, Ticks{});
  advanceMs(1);
  EXPECT_EQ(served, Ticks{10});
  EXPECT_EQ(takePosted(), Ticks{10});
  EXPECT_EQ(_GetTicks(), 10);
  tonekit::LibraryLock lock;
  EXPECT_EQ(tonekit::currentTimerEvent().id, 0);
}

TEST_F(Timer, OneShotForADueRequestFiresAfterOneMs) {
  _SetTicks(500);
  _SetEvent(wakeWindow(), 480);
  advanceMs(1);
  EXPECT_EQ(served, Ticks{480});
}

TEST_F(Timer, StoppedOneShotNeverFires) {
  _SetEvent(wakeWindow(), 10);
  _StopTimer();
  advanceMs(100);
  EXPECT_EQ(served, Ticks{});
  EXPECT_EQ(_GetTicks(), 0);
}

TEST_F(Timer, StartWhileAOneShotIsPendingServesTheRequestOnce) {
  _SetEvent(wakeWindow(), 10);  // one-shot due in 10 ms
  _StartTimer(4);
  advanceMs(30);
  EXPECT_EQ(served, Ticks{12});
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
  EXPECT_EQ(_GetTicks(), 0);
  EXPECT_EQ(served, Ticks{});
  TIMER(event.id, 0, event.user, 0, 0);  // the current event counts a period
  EXPECT_EQ(_GetTicks(), 4);
  EXPECT_EQ(served, Ticks{4});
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
      {10, 4166, 0xFFFF, 42},        // 41,660 us
      {2, 1000, 0xFFFF, 2},          // exact
      {1, 520, 0xFFFF, 1},           // under a ms: still 1
      {3, 520, 0xFFFF, 2},           // 1,560 us
      {0, 4166, 0xFFFF, 1},          // due now
      {-40, 4166, 0xFFFF, 1},        // behind
      {5, 0, 0xFFFF, 1},             // no tick length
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
