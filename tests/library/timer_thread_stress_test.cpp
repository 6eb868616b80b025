// The real timer thread against the program's thread: every export and each
// whole callback run are serialised by the library lock (run under TSan too).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "library/clock/timer.h"
#include "library/frame/library_lock.h"
#include "library/frame/message_ring.h"
#include "library/tonekit.h"
#include "platform/testing/test_api.h"
#include "platform/timer/due_time.h"
#include "platform/ui/window.h"
#include "support/watchdog.h"

namespace {

using namespace std::chrono_literals;

std::atomic<int> servedCount{0};
std::atomic<int32_t> lastServed{0};

// What the sequencer does at each wake: re-base and ask for the next one.
void rebasingScheduler(int32_t now) {
  servedCount.fetch_add(1, std::memory_order_relaxed);
  lastServed.store(now, std::memory_order_relaxed);
  _SetTicks(now);
  _SetEvent(0, now + 3);
}

class TimerThreadStress : public ::testing::Test {
 protected:
  void SetUp() override {
    vellato::testapi::useRealTime();
    _StopTimer();
    _SetTicklen(1000);
    _SetTicks(0);
    servedCount = 0;
    tonekit::setScheduler(rebasingScheduler);
  }
  void TearDown() override {
    _StopTimer();
    _SetEvent(0, 0);
    tonekit::setScheduler(nullptr);
    vellato::testapi::useVirtualTime();
  }
  // Once stopped, no late callback may still move the clock: `ticks` and
  // `served` are taken under the same lock as the stop.
  static void expectFrozenSince(int32_t ticks, int served) {
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(_GetTicks(), ticks);
    EXPECT_EQ(servedCount.load(), served);
  }
};

TEST_F(TimerThreadStress, ProgramCallsWhileTheTimerRunsAt4Ms) {
  vellato::testing::Watchdog watchdog(60);
  ASSERT_EQ(_StartTimer(4), 4);
  _SetEvent(0, 3);
  int restarts = 0;
  for (int round = 0; servedCount.load() < 150 || restarts < 20; ++round) {
    int32_t before = _GetTicks();
    _SetTempoPercent(static_cast<int16_t>(100 + round % 3 * 50));
    _SetTempo(_GetTempo() == 0 ? 120 : _GetTempo());
    EXPECT_GE(_GetTicklen(), 1);
    if (round % 7 == 0) _SetEvent(0, before + 2);
    if (round % 40 == 0) {
      // A stop and start in the middle of play, as a pause and resume do.
      EXPECT_EQ(_StopTimer(), 0);
      EXPECT_EQ(_GetTimerSpeed(), 0);
      EXPECT_EQ(_StartTimer(4), 4);
      _SetEvent(0, _GetTicks() + 1);
      ++restarts;
    }
    {
      // A batch of calls that must see one consistent clock.
      tonekit::LibraryLock lock;
      int32_t a = _GetTicks();
      std::this_thread::yield();
      EXPECT_EQ(_GetTicks(), a);
    }
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(_GetTimerSpeed(), 4);
  int32_t ticks;
  int served;
  {
    tonekit::LibraryLock lock;
    _SetEvent(0, _GetTicks());
    _StopTimer();
    ticks = _GetTicks();
    served = servedCount.load();
  }
  expectFrozenSince(ticks, served);
}

TEST_F(TimerThreadStress, StopWhileACallbackWaitsForTheLockDoesNotDeadlock) {
  vellato::testing::Watchdog watchdog(20);
  ASSERT_EQ(_StartTimer(4), 4);
  _SetEvent(0, 3);
  while (servedCount.load() < 3) std::this_thread::sleep_for(1ms);
  for (int i = 0; i < 5; ++i) {
    int32_t ticks;
    int served;
    {
      tonekit::LibraryLock lock;
      // Several periods pass while the lock is held: the timer thread is
      // blocked in a callback of the current event when the stop comes.
      std::this_thread::sleep_for(15ms);
      // A request already due stays stored across the stop: only a callback
      // taken for current could serve it.
      _SetEvent(0, _GetTicks());
      EXPECT_EQ(_StopTimer(), 0);
      ticks = _GetTicks();
      served = servedCount.load();
    }
    expectFrozenSince(ticks, served);
    ASSERT_EQ(_StartTimer(4), 4);
    _SetEvent(0, _GetTicks() + 2);
  }
}

// Text lines stored by the timer thread (as text events are during play) and
// by the program's thread at the same time come out whole, each one either
// thread's line and never a mixture of both.
const std::string timerText(100, 'T');
const std::string programText(100, 'P');

void storingScheduler(int32_t now) {
  _SetChunkMessage(1, timerText.c_str(), static_cast<int16_t>(timerText.size()));
  _SetTicks(now);
  _SetEvent(0, now + 1);
}

TEST_F(TimerThreadStress, LinesFromBothThreadsNeverMix) {
  vellato::testing::Watchdog watchdog(60);
  _InitMessageBuf();
  tonekit::setScheduler(storingScheduler);
  int fromTimer = 0;
  int fromProgram = 0;
  auto takeAll = [&] {
    tonekit::LibraryLock lock;
    char line[tonekit::kTextLineBytes];
    while (tonekit::messageRing().take(line)) {
      const std::string text(line);
      const std::size_t cut = text.find("] ");
      ASSERT_NE(cut, std::string::npos) << text;
      ASSERT_EQ(text.rfind("[meas:", 0), 0u) << text;
      const std::string body = text.substr(cut + 2);
      if (body == timerText) {
        ++fromTimer;
      } else {
        ASSERT_EQ(body, programText) << text;
        ++fromProgram;
      }
    }
  };
  ASSERT_EQ(_StartTimer(4), 4);
  _SetEvent(0, 1);
  // The program's thread stores nearly all the time, so the timer thread's
  // stores land in the middle of its own; a batch leaves the ring room to spare.
  while (fromTimer < 100) {
    for (int i = 0; i < 100; ++i) {
      _SetChunkMessage(2, programText.c_str(), static_cast<int16_t>(programText.size()));
    }
    takeAll();
    if (HasFatalFailure()) break;
  }
  EXPECT_GT(fromProgram, fromTimer);
  _StopTimer();
  takeAll();
}

// A timer thread held up (here by the program holding the library lock, as a
// busy machine holds it up) serves the wake-ups it missed one by one, in
// order, each at its own tick and told its own exact due time, and then
// goes on at the exact times again.
struct Served {
  int32_t tick;
  uint64_t dueMicros;
};
std::vector<Served> servedInOrder;

void everyFiveTicks(int32_t now) {
  servedInOrder.push_back({now, vellato::timer::dueTimeNanoseconds() / 1000u});
  _SetTicks(now);
  if (now < 60) _SetEvent(0, now + 5);
}

TEST_F(TimerThreadStress, LateWakeUpsCatchUpInOrderEachAtItsOwnTime) {
  vellato::testing::Watchdog watchdog(60);
  servedInOrder.clear();
  servedInOrder.reserve(32);
  tonekit::setScheduler(everyFiveTicks);
  // The clock's base is taken inside _StartTimer: between these two reads.
  uint64_t before;
  uint64_t after;
  {
    tonekit::LibraryLock lock;  // 1 ms ticks: 5, 10, 15 and 20 fall due while it is held
    before = vellato::testapi::nowMicroseconds();
    ASSERT_EQ(_StartTimer(4), 4);
    after = vellato::testapi::nowMicroseconds();
    _SetEvent(0, 5);
    std::this_thread::sleep_for(23ms);
  }
  while (_GetTicks() < 60 || servedInOrder.size() < 12) std::this_thread::sleep_for(5ms);
  _StopTimer();
  tonekit::LibraryLock lock;
  ASSERT_EQ(servedInOrder.size(), 12u);
  for (size_t i = 0; i < servedInOrder.size(); ++i) {
    const auto tick = static_cast<int32_t>(5 * (i + 1));
    EXPECT_EQ(servedInOrder[i].tick, tick) << i;
    // Due 1 ms a tick after the clock's base, to the microsecond it counts in.
    EXPECT_GE(servedInOrder[i].dueMicros, before + 1000u * static_cast<uint64_t>(tick) - 1u) << i;
    EXPECT_LE(servedInOrder[i].dueMicros, after + 1000u * static_cast<uint64_t>(tick) + 1u) << i;
  }
}

}  // namespace
