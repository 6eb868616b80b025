// The multimedia timer in virtual time: order, kills, bad arguments.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/test_api.h"
#include "platform/timer/due_time.h"
#include "platform/timer/mmtimer.h"
#include "platform/timer/wake_event.h"
#include "support/watchdog.h"

namespace {

namespace testapi = vellato::testapi;

struct Firing {
  DWORD user;
  uint64_t at;
  bool operator==(const Firing& other) const { return user == other.user && at == other.at; }
};

std::mutex firingsMutex;
std::vector<Firing> firings;

void recordFiring(UINT, UINT, DWORD user, DWORD, DWORD) {
  std::lock_guard<std::mutex> lock(firingsMutex);
  firings.push_back({user, testapi::nowMicroseconds()});
}

std::vector<Firing> takeFirings() {
  std::lock_guard<std::mutex> lock(firingsMutex);
  std::vector<Firing> taken;
  taken.swap(firings);
  return taken;
}

class VirtualTimer : public ::testing::Test {
 protected:
  void SetUp() override {
    testapi::useVirtualTime();
    takeFirings();
  }
  void TearDown() override { testapi::useRealTime(); }
};

// Periodic and one-shot events, armed in this order: 1 every 4 ms, 2 once at
// 10 ms, 3 once at 8 ms (ties with 1's second period: 1 was armed first).
const std::vector<Firing> kInterleaved = {{1, 4000}, {1, 8000}, {3, 8000}, {2, 10000}, {1, 12000}, {1, 16000}};

void armInterleaved() {
  ASSERT_NE(timeSetEvent(4, 1, recordFiring, 1, TIME_PERIODIC), 0);
  ASSERT_NE(timeSetEvent(10, 1, recordFiring, 2, TIME_ONESHOT), 0);
  ASSERT_NE(timeSetEvent(8, 1, recordFiring, 3, TIME_ONESHOT), 0);
}

TEST_F(VirtualTimer, EventsRunInDeadlineOrderWhateverTheStepSize) {
  const std::vector<std::vector<uint64_t>> stepPlans = {
      {16000},
      {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000},
      {3999, 1, 7000, 5000},
      {8000, 0, 8000}};
  for (const auto& steps : stepPlans) {
    testapi::useVirtualTime();
    armInterleaved();
    for (uint64_t step : steps) testapi::advanceMicroseconds(step);
    EXPECT_EQ(takeFirings(), kInterleaved) << "plan of " << steps.size() << " steps";
    EXPECT_EQ(testapi::nowMicroseconds(), 16000u);
    EXPECT_EQ(timeGetTime(), 16u);
  }
}

TEST_F(VirtualTimer, NothingRunsBeforeItsDeadline) {
  ASSERT_NE(timeSetEvent(5, 1, recordFiring, 7, TIME_ONESHOT), 0);
  testapi::advanceMicroseconds(4999);
  EXPECT_TRUE(takeFirings().empty());
  testapi::advanceMicroseconds(1);
  EXPECT_EQ(takeFirings(), (std::vector<Firing>{{7, 5000}}));
  testapi::advanceMilliseconds(100);
  EXPECT_TRUE(takeFirings().empty()) << "a one-shot event runs once";
}

std::atomic<UINT> victimId{0};
std::atomic<int> killerRuns{0};

// Kills itself on its third run and the victim on its first.
void killVictimThenSelf(UINT id, UINT, DWORD user, DWORD, DWORD) {
  recordFiring(id, 0, user, 0, 0);
  int run = ++killerRuns;
  if (run == 1) {
    EXPECT_EQ(timeKillEvent(victimId), TIMERR_NOERROR);
  }
  if (run == 3) {
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  }
}

TEST_F(VirtualTimer, KillFromInsideACallbackStopsThatEventAndOthers) {
  killerRuns = 0;
  ASSERT_NE(timeSetEvent(2, 1, killVictimThenSelf, 1, TIME_PERIODIC), 0);
  // Due at the killer's first deadline, armed after it: killed before its turn.
  victimId = timeSetEvent(2, 1, recordFiring, 2, TIME_PERIODIC);
  ASSERT_NE(victimId.load(), 0);
  testapi::advanceMilliseconds(50);
  EXPECT_EQ(takeFirings(), (std::vector<Firing>{{1, 2000}, {1, 4000}, {1, 6000}}));
  EXPECT_EQ(timeKillEvent(victimId), TIMERR_NOCANDO) << "already killed";
}

std::atomic<int> counted{0};
void countRun(UINT, UINT, DWORD, DWORD, DWORD) { ++counted; }

TEST_F(VirtualTimer, ThreadKillFromAnotherThreadEndsTheEvent) {
  vellato::testing::Watchdog watchdog(60);
  counted = 0;
  UINT id = timeSetEvent(1, 1, countRun, 0, TIME_PERIODIC);
  ASSERT_NE(id, 0);
  std::atomic<bool> stop{false};
  std::thread advancer([&] {
    while (!stop) testapi::advanceMicroseconds(500);
  });
  while (counted < 20) std::this_thread::yield();
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  int atKill = counted;
  uint64_t killedAt = testapi::nowMicroseconds();
  while (testapi::nowMicroseconds() < killedAt + 50000) std::this_thread::yield();
  stop = true;
  advancer.join();
  // A run already under way when the kill came may finish; none starts after.
  EXPECT_LE(counted.load(), atKill + 1);
}

TEST_F(VirtualTimer, KillingAnUnknownEventIsAnError) {
  EXPECT_EQ(timeKillEvent(0), TIMERR_NOCANDO);
  UINT id = timeSetEvent(3, 1, recordFiring, 0, TIME_ONESHOT);
  ASSERT_NE(id, 0);
  testapi::advanceMilliseconds(3);
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOCANDO) << "a fired one-shot event is gone";
}

TEST_F(VirtualTimer, SetEventRefusesBadArguments) {
  EXPECT_EQ(timeSetEvent(0, 1, recordFiring, 0, TIME_PERIODIC), 0) << "no delay";
  EXPECT_EQ(timeSetEvent(4, 1, nullptr, 0, TIME_PERIODIC), 0) << "no callback";
  EXPECT_EQ(timeSetEvent(4, 1, recordFiring, 0, 0x0100), 0) << "unknown flag";
}

TEST_F(VirtualTimer, IdentifiersAreDistinctAndTheTableHasALimit) {
  std::vector<UINT> ids;
  for (;;) {
    UINT id = timeSetEvent(4, 1, recordFiring, 0, TIME_PERIODIC);
    if (id == 0) break;
    for (UINT known : ids) ASSERT_NE(known, id);
    ids.push_back(id);
    ASSERT_LT(ids.size(), 1000u) << "the event table never fills";
  }
  EXPECT_GE(ids.size(), 8u);
  EXPECT_EQ(timeKillEvent(ids.back()), TIMERR_NOERROR);
  EXPECT_NE(timeSetEvent(4, 1, recordFiring, 0, TIME_PERIODIC), 0) << "a kill frees a slot";
}

// A wake event runs once at each deadline it is moved to and parks between;
// moving it neither allocates a slot nor fails while it lives.
TEST_F(VirtualTimer, WakeEventRunsOnceAtEachDeadlineItIsMovedTo) {
  namespace timer = vellato::timer;
  const UINT wake = timer::setWakeEvent(timer::kNeverDue, recordFiring, 5);
  ASSERT_NE(wake, 0);
  EXPECT_EQ(timer::setWakeEvent(1000, nullptr, 0), 0u) << "no callback";
  testapi::advanceMilliseconds(100);
  EXPECT_TRUE(takeFirings().empty()) << "parked, it never runs";

  ASSERT_TRUE(timer::moveWakeEvent(wake, 100250));
  ASSERT_TRUE(timer::moveWakeEvent(wake, 100500));  // the last move counts
  testapi::advanceMicroseconds(499);
  EXPECT_TRUE(takeFirings().empty());
  testapi::advanceMicroseconds(1);
  EXPECT_EQ(takeFirings(), (std::vector<Firing>{{5, 100500}}));
  testapi::advanceMilliseconds(100);
  EXPECT_TRUE(takeFirings().empty()) << "it parked after its run";

  // A deadline already past runs at the next turn, at the clock as it stands.
  ASSERT_TRUE(timer::moveWakeEvent(wake, 1000));
  testapi::advanceMicroseconds(0);
  EXPECT_EQ(takeFirings(), (std::vector<Firing>{{5, 200500}}));

  // A moved event queues behind an event already due at the same time.
  ASSERT_NE(timeSetEvent(2, 1, recordFiring, 6, TIME_ONESHOT), 0);
  ASSERT_TRUE(timer::moveWakeEvent(wake, 202500));
  testapi::advanceMilliseconds(5);
  EXPECT_EQ(takeFirings(), (std::vector<Firing>{{6, 202500}, {5, 202500}}));

  EXPECT_EQ(timeKillEvent(wake), TIMERR_NOERROR);
  EXPECT_FALSE(timer::moveWakeEvent(wake, 300000)) << "killed";
  UINT oneShot = timeSetEvent(1, 1, recordFiring, 7, TIME_ONESHOT);
  EXPECT_FALSE(timer::moveWakeEvent(oneShot, 300000)) << "not a wake event";
  EXPECT_FALSE(timer::moveWakeEvent(0, 300000));
}

std::vector<uint64_t> dueTimes;
void recordDueTime(UINT, UINT, DWORD, DWORD, DWORD) { dueTimes.push_back(vellato::timer::dueTimeNanoseconds()); }

// What an output device learns of the message it is sent: inside a timer run
// the deadline the run was due at, even when it runs later; elsewhere now.
TEST_F(VirtualTimer, DueTimeIsTheRunsDeadlineElseNow) {
  namespace timer = vellato::timer;
  testapi::advanceMicroseconds(12345);
  EXPECT_EQ(timer::dueTimeNanoseconds(), 12345000u);
  dueTimes.clear();
  const UINT wake = timer::setWakeEvent(20000, recordDueTime, 0);
  ASSERT_NE(wake, 0);
  testapi::advanceMilliseconds(10);
  ASSERT_TRUE(timer::moveWakeEvent(wake, 21000));  // already past: runs at 22345 us
  testapi::advanceMicroseconds(0);
  ASSERT_NE(timeSetEvent(3, 1, recordDueTime, 0, TIME_ONESHOT), 0);
  testapi::advanceMilliseconds(5);
  EXPECT_EQ(dueTimes, (std::vector<uint64_t>{20000000u, 21000000u, 25345000u}));
  EXPECT_EQ(timer::dueTimeNanoseconds(), 27345000u) << "outside a run again";
  timeKillEvent(wake);
}

std::vector<std::string> happenings;
void noteAction() { happenings.push_back("action"); }
void askForActionTwice(UINT, UINT, DWORD, DWORD, DWORD) {
  vellato::timer::afterThisRun(noteAction);
  happenings.push_back("callback goes on");
  vellato::timer::afterThisRun(noteAction);
  happenings.push_back("callback ends");
}

// Work asked for inside a callback waits until the callback is over and is
// done once; asked for anywhere else it is done at once.
TEST_F(VirtualTimer, ActionsAfterARunWaitForItsEnd) {
  happenings.clear();
  vellato::timer::afterThisRun(noteAction);
  EXPECT_EQ(happenings, std::vector<std::string>{"action"});
  happenings.clear();
  ASSERT_NE(timeSetEvent(1, 1, askForActionTwice, 0, TIME_ONESHOT), 0);
  testapi::advanceMilliseconds(1);
  EXPECT_EQ(happenings, (std::vector<std::string>{"callback goes on", "callback ends", "action"}));
}

TEST(TimerPeriods, BeginAndEndAreRangeCheckedAndCounted) {
  TIMECAPS caps{};
  EXPECT_EQ(timeGetDevCaps(&caps, 2), TIMERR_STRUCT);
  EXPECT_EQ(timeGetDevCaps(nullptr, sizeof caps), TIMERR_STRUCT);
  ASSERT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
  EXPECT_EQ(caps.wPeriodMin, 1);
  EXPECT_GE(caps.wPeriodMax, 65);

  unsigned long base = testapi::outstandingPeriodRequests();
  EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);
  EXPECT_EQ(timeEndPeriod(4), TIMERR_NOCANDO) << "no matching begin";
  EXPECT_EQ(timeBeginPeriod(4), TIMERR_NOERROR);
  EXPECT_EQ(timeBeginPeriod(4), TIMERR_NOERROR);
  EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
  EXPECT_EQ(testapi::outstandingPeriodRequests(), base + 3);
  EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
  EXPECT_EQ(timeEndPeriod(1), TIMERR_NOCANDO);
  EXPECT_EQ(timeEndPeriod(4), TIMERR_NOERROR);
  EXPECT_EQ(timeEndPeriod(4), TIMERR_NOERROR);
  EXPECT_EQ(timeEndPeriod(4), TIMERR_NOCANDO);
  EXPECT_EQ(testapi::outstandingPeriodRequests(), base);
}

}  // namespace
