// The multimedia timer on the real clock: periods that catch up after a stall,
// and kills that never wait for a callback.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <sys/resource.h>

#include "platform/testing/test_api.h"
#include "platform/timer/due_time.h"
#include "platform/timer/mmtimer.h"
#include "platform/timer/realtime_priority.h"
#include "platform/timer/wake_event.h"
#include "support/watchdog.h"

namespace {

namespace testapi = vellato::testapi;
using std::chrono::milliseconds;

constexpr uint64_t kPeriodMicroseconds = 4000;

// Written by the timer thread; read once the event is killed or under the mutex.
std::mutex runsMutex;
std::array<uint64_t, 4096> runStarts{};
std::size_t runCount = 0;

void recordRun(UINT, UINT, DWORD, DWORD, DWORD) {
  uint64_t now = testapi::nowMicroseconds();
  std::size_t index;
  {
    std::lock_guard<std::mutex> lock(runsMutex);
    index = runCount;
    if (runCount < runStarts.size()) runStarts[runCount] = now;
    ++runCount;
  }
  // Stall the timer thread for ten periods once, as a busy machine would.
  if (index == 10) std::this_thread::sleep_for(milliseconds(40));
}

std::size_t runsSoFar() {
  std::lock_guard<std::mutex> lock(runsMutex);
  return runCount;
}

TEST(RealTimeTimer, PeriodicCountCatchesUpWithElapsedTime) {
  vellato::testing::Watchdog watchdog(60);
  testapi::useRealTime();
  {
    std::lock_guard<std::mutex> lock(runsMutex);
    runCount = 0;
  }
  uint64_t armedBefore = testapi::nowMicroseconds();
  UINT id = timeSetEvent(4, 1, recordRun, 0, TIME_PERIODIC);
  ASSERT_NE(id, 0);
  std::this_thread::sleep_for(milliseconds(500));

  // Catching up: at some moment the count must come within one period of the
  // periods elapsed. A busy machine may delay that moment, never prevent it.
  bool caughtUp = false;
  uint64_t elapsedPeriods = 0;
  std::size_t runs = 0;
  for (int attempt = 0; attempt < 2000 && !caughtUp; ++attempt) {
    runs = runsSoFar();
    elapsedPeriods = (testapi::nowMicroseconds() - armedBefore) / kPeriodMicroseconds;
    caughtUp = runs + 1 >= elapsedPeriods;
    if (!caughtUp) std::this_thread::sleep_for(milliseconds(1));
  }
  ASSERT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  std::size_t atKill = runsSoFar();
  EXPECT_TRUE(caughtUp) << runs << " runs for " << elapsedPeriods << " periods";
  EXPECT_LE(runs, elapsedPeriods + 1) << "more runs than periods";
  EXPECT_GE(elapsedPeriods, 125u);

  // Never early: run n (from 1) starts no sooner than n periods after arming.
  std::lock_guard<std::mutex> lock(runsMutex);
  for (std::size_t n = 1; n <= std::min(runCount, runStarts.size()); ++n) {
    ASSERT_GE(runStarts[n - 1], armedBefore + n * kPeriodMicroseconds) << "run " << n;
  }
  // The kill let at most the run already under way finish.
  EXPECT_LE(runCount, atKill + 1);
}

std::mutex callersLock;
std::atomic<bool> callbackWaiting{false};
std::atomic<int> lockedRuns{0};

void takeCallersLock(UINT, UINT, DWORD, DWORD, DWORD) {
  callbackWaiting = true;
  std::lock_guard<std::mutex> lock(callersLock);
  ++lockedRuns;
  callbackWaiting = false;
}

TEST(RealTimeTimer, KillWhileTheCallbackWaitsOnTheCallersLock) {
  vellato::testing::Watchdog watchdog(60);
  testapi::useRealTime();
  lockedRuns = 0;
  UINT id;
  {
    std::lock_guard<std::mutex> held(callersLock);
    id = timeSetEvent(4, 1, takeCallersLock, 0, TIME_PERIODIC);
    ASSERT_NE(id, 0);
    while (!callbackWaiting) std::this_thread::sleep_for(milliseconds(1));
    // Waiting here for the callback would deadlock; the watchdog would fire.
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  }
  // The blocked run completes; no other starts after the kill.
  std::this_thread::sleep_for(milliseconds(40));
  EXPECT_EQ(lockedRuns.load(), 1);
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOCANDO);
}

std::atomic<int> oneShotRuns{0};
std::atomic<uint64_t> oneShotAt{0};

void recordOneShot(UINT, UINT, DWORD, DWORD, DWORD) {
  oneShotAt = testapi::nowMicroseconds();
  ++oneShotRuns;
}

TEST(RealTimeTimer, OneShotRunsOnceAfterItsDelay) {
  vellato::testing::Watchdog watchdog(60);
  testapi::useRealTime();
  oneShotRuns = 0;
  uint64_t armedBefore = testapi::nowMicroseconds();
  UINT id = timeSetEvent(10, 1, recordOneShot, 0, TIME_ONESHOT);
  ASSERT_NE(id, 0);
  while (oneShotRuns == 0) std::this_thread::sleep_for(milliseconds(1));
  std::this_thread::sleep_for(milliseconds(30));
  EXPECT_EQ(oneShotRuns.load(), 1);
  EXPECT_GE(oneShotAt.load(), armedBefore + 10000);
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOCANDO) << "a fired one-shot event is gone";
}

// The timer thread sleeps once per period: its voluntary context switches
// (each a wait it went into) grow by one per period, not two.
std::atomic<int> countedRuns{0};
std::atomic<long> switchesAtRun[2] = {};
constexpr int kCountFrom = 5;
constexpr int kCountedPeriods = 100;

void countSwitches(UINT, UINT, DWORD, DWORD, DWORD) {
  const int run = ++countedRuns;
  if (run != kCountFrom && run != kCountFrom + kCountedPeriods) return;
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  switchesAtRun[run == kCountFrom ? 0 : 1] = usage.ru_nvcsw;
}

TEST(RealTimeTimer, SleepsOncePerPeriod) {
  vellato::testing::Watchdog watchdog(60);
  testapi::useRealTime();
  countedRuns = 0;
  const UINT id = timeSetEvent(4, 1, countSwitches, 0, TIME_PERIODIC);
  ASSERT_NE(id, 0);
  while (countedRuns < kCountFrom + kCountedPeriods) std::this_thread::sleep_for(milliseconds(20));
  ASSERT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  const long switches = switchesAtRun[1] - switchesAtRun[0];
  // A period the thread ran late needs no wait at all; a stray wake-up may add one.
  EXPECT_LE(switches, kCountedPeriods + 5);
  EXPECT_GE(switches, kCountedPeriods / 2);
  // The thread asked for real-time priority before its first wait and got an answer.
  EXPECT_NE(vellato::timer::timerThreadScheduling(), vellato::timer::Scheduling::NotStarted);
}

// A new event wakes the thread out of a long wait at once, and a kill during
// a long wait returns at once and leaves nothing to run.
TEST(RealTimeTimer, NewEventDuringALongWaitIsServedOnTime) {
  vellato::testing::Watchdog watchdog(60);
  testapi::useRealTime();
  oneShotRuns = 0;
  const UINT far = timeSetEvent(30000, 1, recordOneShot, 0, TIME_ONESHOT);
  ASSERT_NE(far, 0);
  std::this_thread::sleep_for(milliseconds(20));  // the thread now waits for 30 s
  const uint64_t armed = testapi::nowMicroseconds();
  const UINT near = timeSetEvent(5, 1, recordOneShot, 0, TIME_ONESHOT);
  ASSERT_NE(near, 0);
  while (oneShotRuns == 0) std::this_thread::sleep_for(milliseconds(1));
  EXPECT_GE(oneShotAt.load(), armed + 5000);
  // Generous for a loaded machine; the wait it interrupted had 30 s to go.
  EXPECT_LT(oneShotAt.load(), armed + 500000);

  const uint64_t killing = testapi::nowMicroseconds();
  EXPECT_EQ(timeKillEvent(far), TIMERR_NOERROR);
  EXPECT_LT(testapi::nowMicroseconds() - killing, 100000u);
  // The thread waits for nothing now; the next event is served on time too.
  oneShotRuns = 0;
  const uint64_t rearmed = testapi::nowMicroseconds();
  ASSERT_NE(timeSetEvent(5, 1, recordOneShot, 0, TIME_ONESHOT), 0);
  while (oneShotRuns == 0) std::this_thread::sleep_for(milliseconds(1));
  EXPECT_LT(oneShotAt.load(), rearmed + 500000);
  EXPECT_EQ(oneShotRuns.load(), 1);
}

// A wake event sleeps the thread until its deadline: parked, the thread makes
// no wait at all; moved nearer during a long wait, it runs at its new time;
// and when the thread comes late, what it runs still learns the exact time it
// was due.
std::atomic<int> wakeRuns{0};
std::atomic<uint64_t> wakeRanAt{0};
std::atomic<uint64_t> wakeDueAt{0};
std::atomic<long> timerThreadSwitches{0};

void recordWake(UINT, UINT, DWORD, DWORD, DWORD) {
  wakeRanAt = testapi::nowMicroseconds();
  wakeDueAt = vellato::timer::dueTimeNanoseconds();
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  timerThreadSwitches = usage.ru_nvcsw;
  ++wakeRuns;
}

void stallTimerThread(UINT, UINT, DWORD, DWORD, DWORD) { std::this_thread::sleep_for(milliseconds(30)); }

void awaitWakeRuns(int runs) {
  while (wakeRuns < runs) std::this_thread::sleep_for(milliseconds(1));
}

TEST(RealTimeTimer, WakeEventSleepsUntilItsDeadlineAndTellsIt) {
  namespace timer = vellato::timer;
  vellato::testing::Watchdog watchdog(60);
  testapi::useRealTime();
  wakeRuns = 0;
  const UINT wake = timer::setWakeEvent(testapi::nowMicroseconds() + 2000, recordWake, 0);
  ASSERT_NE(wake, 0);
  awaitWakeRuns(1);
  const long parkedFrom = timerThreadSwitches;

  std::this_thread::sleep_for(milliseconds(200));  // parked: nothing to wait for
  const uint64_t moved = testapi::nowMicroseconds();
  ASSERT_TRUE(timer::moveWakeEvent(wake, moved + 30000000));
  std::this_thread::sleep_for(milliseconds(20));  // the thread now waits for 30 s
  ASSERT_TRUE(timer::moveWakeEvent(wake, moved + 25000));
  awaitWakeRuns(2);
  EXPECT_EQ(wakeDueAt.load(), (moved + 25000) * 1000);
  EXPECT_GE(wakeRanAt.load(), moved + 25000);
  EXPECT_LT(wakeRanAt.load(), moved + 500000) << "the 30 s wait went on";
  // The 200 ms parked, the 20 ms wait and the run: a few waits, not one per period.
  EXPECT_LE(timerThreadSwitches - parkedFrom, 6);

  // Due 10 ms into a 30 ms stall of the thread: run late, told its deadline.
  const uint64_t armed = testapi::nowMicroseconds();
  ASSERT_NE(timeSetEvent(5, 1, stallTimerThread, 0, TIME_ONESHOT), 0);
  ASSERT_TRUE(timer::moveWakeEvent(wake, armed + 15000));
  awaitWakeRuns(3);
  EXPECT_EQ(wakeDueAt.load(), (armed + 15000) * 1000);
  EXPECT_GE(wakeRanAt.load(), armed + 35000);
  EXPECT_EQ(timeKillEvent(wake), TIMERR_NOERROR);
}

}  // namespace
