#include "library/clock/tick_clock.h"

#include <gtest/gtest.h>

#include <vector>

#include "library/frame/library_lock.h"
#include "library/song/tempo.h"
#include "library/tonekit.h"

namespace {

int32_t advance(uint16_t micros) {
  tonekit::LibraryLock lock;
  return tonekit::AdvanceClock(micros);
}

int32_t jump(int32_t tick) {
  tonekit::LibraryLock lock;
  return tonekit::JumpClock(tick);
}

struct AdvanceCase {
  const char* name;
  int32_t startTick;
  int32_t tickLength;
  std::vector<uint16_t> steps;
  std::vector<int32_t> ticksAfterEachStep;
};

class TickClockAdvance : public ::testing::TestWithParam<AdvanceCase> {};

TEST_P(TickClockAdvance, CountsWholeTicksFromMicroseconds) {
  const AdvanceCase& c = GetParam();
  _SetTicklen(c.tickLength);
  EXPECT_EQ(_SetTicks(c.startTick), c.startTick);
  EXPECT_EQ(_GetTicks(), c.startTick);
  ASSERT_EQ(c.steps.size(), c.ticksAfterEachStep.size());
  for (size_t i = 0; i < c.steps.size(); ++i) {
    EXPECT_EQ(advance(c.steps[i]), c.ticksAfterEachStep[i]) << "step " << i;
    EXPECT_EQ(_GetTicks(), c.ticksAfterEachStep[i]) << "step " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, TickClockAdvance,
                         ::testing::Values(
                             // A 4 ms timer against 4166 us ticks: the first period shows no whole tick yet.
                             AdvanceCase{"FourMsTimerAt4166", 0, 4166, {4000, 4000, 4000, 4000}, {0, 1, 2, 3}},
                             AdvanceCase{"HeldUntilWholeTick", 1000, 4166, {4000, 166, 1}, {1000, 1001, 1001}},
                             // Several ticks pass in one period when ticks are short.
                             AdvanceCase{"ShortTicks", 0, 520, {4000, 4000}, {7, 15}},
                             AdvanceCase{"FromNegativeStart", -10, 1000, {4000, 4000, 4000}, {-6, -2, 2}},
                             // Tick length 0 never reaches the division: microseconds count, ticks do not.
                             AdvanceCase{"ZeroTickLength", 7, 0, {4000, 65535}, {7, 7}},
                             AdvanceCase{"NegativeTickLength", 7, -4166, {4000}, {7}},
                             // The sum wraps in 32 bits.
                             AdvanceCase{"WrapsAtInt32Max", INT32_MAX, 1000, {1000, 1000}, {INT32_MIN, INT32_MIN + 1}}),
                         [](const ::testing::TestParamInfo<AdvanceCase>& p) { return std::string(p.param.name); });

TEST(TickClock, SetTicksReturnsTheTickAndDropsThePartialTick) {
  _SetTicklen(4166);
  _SetTicks(0);
  advance(4000);
  EXPECT_EQ(_SetTicks(1000), 1000);
  // The 4000 us counted before the re-base are gone: one more period is not a tick.
  EXPECT_EQ(advance(4000), 1000);
  EXPECT_EQ(advance(4000), 1001);
}

TEST(TickClock, SetTicklenKeepsWholeTicksAndDropsThePartialOne) {
  _SetTicklen(1000);
  _SetTicks(100);
  EXPECT_EQ(advance(2500), 102);
  EXPECT_EQ(_SetTicklen(2000), 2000);
  EXPECT_EQ(_GetTicklen(), 2000);
  EXPECT_EQ(_GetTicks(), 102);
  // The half tick at the old length was dropped; the new length counts from zero.
  EXPECT_EQ(advance(1999), 102);
  EXPECT_EQ(advance(1), 103);
}

TEST(TickClock, SetTicklenFromZeroLengthKeepsTheTick) {
  _SetTicklen(0);
  _SetTicks(42);
  advance(60000);
  _SetTicklen(4166);
  EXPECT_EQ(_GetTicks(), 42);
  EXPECT_EQ(advance(4166), 43);
}

TEST(TickClock, JumpLandsOnTheTickWhateverTheMicroseconds) {
  _SetTicklen(4166);
  _SetTicks(480);
  advance(3000);
  EXPECT_EQ(jump(500), 500);
  EXPECT_EQ(_GetTicks(), 500);
  // The microsecond count was kept: the next advance counts from 7000 us since the re-base.
  EXPECT_EQ(advance(4000), 481);
}

TEST(TickClock, JumpBehindTheBaseWrapsToTheRequestedTick) {
  _SetTicklen(1000);
  _SetTicks(500);
  EXPECT_EQ(jump(10), 10);
  EXPECT_EQ(_GetTicks(), 10);
}

}  // namespace

namespace {

void rebase(int32_t tick) {
  tonekit::LibraryLock lock;
  tonekit::RebaseClockAt(tick);
}

uint64_t fraction() {
  tonekit::LibraryLock lock;
  return tonekit::tickFraction();
}

}  // namespace

// The scheduler's re-base at the tick the clock reached keeps the part of a
// tick already counted; at any other tick it is _SetTicks.
TEST(TickClock, SchedulerRebaseKeepsThePartialTick) {
  _SetTicklen(4166);
  _SetTicks(0);
  advance(4000);
  EXPECT_EQ(advance(4000), 1);
  EXPECT_EQ(fraction(), 3834u);  // 8000 - 4166
  rebase(1);
  EXPECT_EQ(_GetTicks(), 1);
  EXPECT_EQ(fraction(), 3834u);
  EXPECT_EQ(advance(4000), 2);  // 7834 us since tick 1
  rebase(2);
  EXPECT_EQ(fraction(), 3668u);
  rebase(10);  // not the reached tick: nothing kept
  EXPECT_EQ(fraction(), 0u);
  EXPECT_EQ(advance(4000), 10);
}

TEST(TickClock, AfterAJumpNoFractionIsKept) {
  _SetTicklen(4166);
  _SetTicks(0);
  advance(4000);
  EXPECT_EQ(jump(100), 100);
  EXPECT_EQ(fraction(), 0u);
  rebase(100);
  EXPECT_EQ(advance(4000), 100);
  EXPECT_EQ(advance(166), 101);
}

// A tempo change at a tick the clock has already passed: the time counted
// past that tick counts at the new length, whole ticks included.
TEST(TickClock, TempoChangeCarriesTheTimeSinceItsTick) {
  struct Case {
    const char* name;
    int32_t changeTick;
    tonekit::ExactTickLength length;
    int32_t tickAfter;
    uint64_t fractionAfter;  // in 1 / denominator us
  };
  // The clock runs at 5000 us a tick and has counted 13000 us from tick 0: tick 2 and 3000 us.
  const Case cases[] = {
      // At the current tick: 3000 us at 2000 us a tick is one tick and 1000 us.
      {"FasterAtTheCurrentTick", 2, {2000, 1}, 3, 1000},
      // Tick 1 lies 8000 us back: four ticks of 2000 us.
      {"FasterFromATickBehind", 1, {2000, 1}, 5, 0},
      // 8000 us at 10000 us a tick: the clock moves back to tick 1.
      {"SlowerMovesBack", 1, {10000, 1}, 1, 8000},
      // 1041 2/3 us a tick (3125 / 3): 8000 us are 24000 thirds, 7 ticks and 2125 thirds.
      {"ExactRatio", 1, {3125, 3}, 8, 24000 - 7 * 3125},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    _SetTicklen(5000);
    _SetTicks(0);
    ASSERT_EQ(advance(13000), 2);
    {
      tonekit::LibraryLock lock;
      tonekit::changeTickLengthAt(c.changeTick, tonekit::wholeMicros(c.length), c.length);
    }
    EXPECT_EQ(_GetTicks(), c.tickAfter);
    EXPECT_EQ(fraction(), c.fractionAfter);
    EXPECT_EQ(_GetTicklen(), tonekit::wholeMicros(c.length));
  }
}

// Ahead of the current tick, or with no length before, there is nothing to
// carry: the change is a plain re-base that drops the partial tick.
TEST(TickClock, TempoChangeAheadOfTheClockReBasesAtTheCurrentTick) {
  _SetTicklen(5000);
  _SetTicks(0);
  ASSERT_EQ(advance(13000), 2);
  {
    tonekit::LibraryLock lock;
    tonekit::changeTickLengthAt(7, 2000, {2000, 1});
  }
  EXPECT_EQ(_GetTicks(), 2);
  EXPECT_EQ(fraction(), 0u);
  _SetTicklen(0);
  _SetTicks(3);
  advance(9000);
  {
    tonekit::LibraryLock lock;
    tonekit::changeTickLengthAt(3, 2000, {2000, 1});
  }
  EXPECT_EQ(_GetTicks(), 3);
  EXPECT_EQ(fraction(), 0u);
}

// The whole microseconds truncate, the count does not: at 1041 2/3 us a tick,
// 480 ticks take exactly 500 ms, where 1041 us ticks would give 481.
TEST(TickClock, CountsWithTheExactLengthWhileReportingWholeMicroseconds) {
  {
    tonekit::LibraryLock lock;
    tonekit::setTickLength(1041, {3125, 3});
  }
  _SetTicks(0);
  EXPECT_EQ(_GetTicklen(), 1041);
  for (int period = 0; period < 124; ++period) advance(4000);
  EXPECT_EQ(_GetTicks(), 476);  // 496 ms
  EXPECT_EQ(advance(3999), 479);
  EXPECT_EQ(advance(1), 480);
  EXPECT_EQ(fraction(), 0u);
}
