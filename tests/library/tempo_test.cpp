/*
 * Checks how bpm, beat interval in microseconds, tempo percent and song division combine into the
 * clock's tick length, with the division written to and read from the song model under the library
 * lock. The tick length is interval x 100 / (percent x division), truncated to whole microseconds.
 * The bpm shown is 60,000,000 / interval, truncated. The milliseconds returned are the tick length
 * truncated, but never below 1. Refused values leave the tempo in force, and SMPTE divisions take
 * their tick length from the frame rate alone.
 */
#include "library/song/tempo.h"

#include <gtest/gtest.h>

#include <string>

#include "library/clock/tick_clock.h"
#include "library/frame/library_lock.h"
#include "library/frame/message_ring.h"
#include "library/song/song_model.h"
#include "library/tonekit.h"

namespace {

// The tempo calls read the division from the song model, so it is written there under the library
// lock; TearDown writes 0 so no division carries into the next test.
void setDivision(int16_t division) {
  tonekit::LibraryLock lock;
  tonekit::song().division = division;
}

int16_t division() {
  tonekit::LibraryLock lock;
  return tonekit::song().division;
}

class Tempo : public ::testing::Test {
 protected:
  // 500,000 us x 100 / (100 x 120) is 4166 2/3, so every test starts from a tick length of 4166
  // us, which several of them assert before changing anything.
  void SetUp() override {
    _SetDebugFlag(0);
    _SetTempoPercent(100);
    setDivision(120);
    _SetTempo(120);
  }
  void TearDown() override {
    _SetDebugFlag(0);
    _SetTempoPercent(100);
    setDivision(0);
  }
};

struct BpmCase {
  int16_t bpm;
  int32_t micros;
};

TEST_F(Tempo, BpmToMicrosecondsPerQuarter) {
  // Converts as 60,000,000 / bpm truncated, with the sign kept: 7 gives 8,571,428.57, so
  // 8,571,428, and 32767 gives 1831. Zero answers 0 rather than dividing by zero.
  const BpmCase cases[] = {{0, 0},        {120, 500000}, {400, 150000},   {10, 6000000},
                           {3, 20000000}, {7, 8571428},  {-120, -500000}, {INT16_MAX, 1831}};
  for (const BpmCase& c : cases) EXPECT_EQ(_BPMtouSec(c.bpm), c.micros) << c.bpm;
}

struct IntervalCase {
  int32_t interval;
  int16_t percent;
  int16_t division;
  int32_t tickLength;
  int16_t ms;
  int16_t bpm;
};

TEST_F(Tempo, BeatIntervalSetsTickLengthMillisecondsAndBpm) {
  // For example, 500,000 at division 480 is 1041.67 us, kept as 1041 and answered as 1 ms;
  // 16,777,215 x 100 is 1,677,721,500, still under INT32_MAX.
  const IntervalCase cases[] = {
      {500000, 100, 120, 4166, 4, 120},
      {500000, 100, 480, 1041, 1, 120},
      {500000, 100, 960, 520, 1, 120},
      {500000, 200, 120, 2083, 2, 120},
      {500000, 10, 120, 41666, 41, 120},
      {600000, 100, 96, 6250, 6, 100},
      // The largest interval a tempo event can carry still fits the product.
      {16777215, 100, 120, 139810, 139, 3},
      // A tick length just at 1 us is accepted.
      {96, 100, 96, 1, 1, INT16_MAX},
      // Re-applying 500,001 us through the whole bpm gives 119 bpm.
      {500001, 100, 120, 4166, 4, 119},
  };
  for (const IntervalCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.interval << " us at " << c.percent << "% div " << c.division);
    _SetTempoPercent(c.percent);
    setDivision(c.division);
    EXPECT_EQ(_SetBeatInterval(c.interval), c.ms);
    EXPECT_EQ(_GetTicklen(), c.tickLength);
    EXPECT_EQ(_GetTempo(), c.bpm);
    EXPECT_EQ(_GetTempoPercent(), c.percent);
  }
}

TEST_F(Tempo, NoDivisionBecomes120ForTheSongToo) {
  setDivision(0);
  // Division 0 is replaced by 120 and written back to the song, so the tick length equals the
  // division 120 case.
  EXPECT_EQ(_SetTempo(120), 4);
  EXPECT_EQ(_GetTicklen(), 4166);
  EXPECT_EQ(division(), 120);
}

TEST_F(Tempo, PercentTakesEffectAtTheNextTempo) {
  ASSERT_EQ(_GetTicklen(), 4166);
  // The percent is only stored here; the tick length is recomputed at the next tempo, as 500,000 x
  // 100 / (200 x 120) = 2083.
  EXPECT_EQ(_SetTempoPercent(200), 200);
  EXPECT_EQ(_GetTicklen(), 4166);
  EXPECT_EQ(_SetTempo(_GetTempo()), 2);
  EXPECT_EQ(_GetTicklen(), 2083);
  EXPECT_EQ(_GetTempo(), 120);
}

TEST_F(Tempo, ReapplyingATempoRoundsTheIntervalToWholeBpm) {
  _SetBeatInterval(461538);
  EXPECT_EQ(_GetTempo(), 130);
  _SetBeatInterval(500001);
  ASSERT_EQ(_GetTempo(), 119);
  // 119 bpm turns back into 60,000,000 / 119 = 504,201 us, not the 500,001 first applied, so the
  // tick length becomes 504,201 / 120 = 4201.
  _SetTempo(_GetTempo());
  EXPECT_EQ(_GetTicklen(), 504201 / 120);
}

TEST_F(Tempo, SetTempoKeepsTheWholeTicksCounted) {
  _SetTicks(1000);
  {
    tonekit::LibraryLock lock;
    tonekit::AdvanceClock(9000);
  }
  // 9000 us at 4166 us a tick is two whole ticks and 668 us over. The tempo change keeps tick
  // 1002, and 60 bpm gives 1,000,000 x 100 / (100 x 120) = 8333.
  ASSERT_EQ(_GetTicks(), 1002);
  _SetTempo(60);
  EXPECT_EQ(_GetTicks(), 1002);
  EXPECT_EQ(_GetTicklen(), 8333);
}

// Values that cannot be played are refused: the tempo in force stays and the
// result is the tick length in force in whole ms.
struct RefusedCase {
  const char* what;
  int16_t percent;
  int16_t division;
  bool viaBpm;  // _SetTempo with value, else _SetBeatInterval with value
  int32_t value;
};

TEST_F(Tempo, UnplayableValuesKeepTheTempoInForce) {
  // 21,474,837 x 100 exceeds INT32_MAX, and 959 at division 960 is 0.999 us a tick. Tempos 1 and 2
  // give 60,000,000 and 30,000,000 us, whose products with 100 pass 31 bits, while 3 bpm
  // (20,000,000 us) still fits.
  const RefusedCase cases[] = {
      {"interval 0", 100, 120, false, 0},
      {"negative interval", 100, 120, false, -500000},
      {"interval x 100 beyond 31 bits", 100, 120, false, 21474837},
      {"tick below 1 us", 100, 960, false, 959},
      {"percent 0", 0, 120, false, 500000},
      {"negative percent", -50, 120, false, 500000},
      {"SMPTE division without ticks per frame", 100, static_cast<int16_t>(0xE700), false, 500000},
      {"tempo 0", 100, 120, true, 0},
      {"tempo 1", 100, 120, true, 1},
      {"tempo 2", 100, 120, true, 2},
      {"negative tempo", 100, 120, true, -120},
      {"tempo with percent 0", 0, 120, true, 120},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.what);
    _SetTempoPercent(100);
    setDivision(120);
    // Each row starts again from 60 bpm at 100% and division 120, which is 8333 us a tick and 8
    // ms; a refused call must leave and answer exactly these.
    ASSERT_EQ(_SetTempo(60), 8);
    _SetTempoPercent(c.percent);
    setDivision(c.division);
    int16_t result = c.viaBpm ? _SetTempo(static_cast<int16_t>(c.value)) : _SetBeatInterval(c.value);
    EXPECT_EQ(result, 8);
    EXPECT_EQ(_GetTicklen(), 8333);
    EXPECT_EQ(_GetTempo(), 60);
  }
}

// A division with its top bit set counts frames per second (29: 29.97) times
// ticks per frame; the beat interval then sets only the tempo shown.
TEST_F(Tempo, SmpteDivisionRunsAtItsFrameRate) {
  struct Case {
    uint16_t division;
    int16_t percent;
    int32_t tickLength;
  };
  // 1,000,000 / (25 x 40) is 1000 us; 30 x 80 is 2400 ticks a second, or 416 2/3 truncated;
  // percent 200 halves the 0xE728 length and 50 doubles it.
  const Case cases[] = {
      {0xE728, 100, 1000},   // 25 frames x 40 ticks: 1000 ticks a second
      {0xE250, 100, 416},    // 30 x 80
      {0xE328, 100, 834},    // 29.97 x 40: 1001000000 / 1200000 us
      {0xE804, 100, 10416},  // 24 x 4
      {0xE728, 200, 500},   {0xE728, 50, 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.division);
    _SetTempoPercent(c.percent);
    setDivision(static_cast<int16_t>(c.division));
    _SetBeatInterval(600000);
    EXPECT_EQ(_GetTicklen(), c.tickLength);
    EXPECT_EQ(_GetTempo(), 100);
    // The exact length from smpteTickLength, truncated by wholeMicros, must equal what the clock
    // holds.
    EXPECT_EQ(tonekit::wholeMicros(tonekit::smpteTickLength(static_cast<int16_t>(c.division), c.percent)),
              c.tickLength);
    // A bpm change leaves an SMPTE tick length as it was.
    _SetTempo(120);
    EXPECT_EQ(_GetTicklen(), c.tickLength);
  }
  _SetTempoPercent(100);
}

TEST_F(Tempo, RefusedTempoWithNoTickLengthAnswersOneMs) {
  // With no tick length in force, the refused interval still answers the lowest value, 1 ms.
  _SetTicklen(0);
  EXPECT_EQ(_SetBeatInterval(0), 1);
  EXPECT_EQ(_GetTicklen(), 0);
}

TEST_F(Tempo, DebugLineNamesBpmDivisionAndMilliseconds) {
  _InitMessageBuf();
  char line[tonekit::kTextLineBytes];
  {
    tonekit::LibraryLock lock;
    // Empties the ring so the single line taken afterwards is the one this test writes.
    while (tonekit::messageRing().take(line)) {
    }
  }
  _SetTempo(120);  // debug off: no line
  _SetDebugFlag(1);
  _SetBeatInterval(500000);
  _SetDebugFlag(0);
  tonekit::LibraryLock lock;
  ASSERT_TRUE(tonekit::messageRing().take(line));
  const std::string expected = "SetTempo: BPM: 120, 1/4 = 120 * 4 mSec";
  std::string text(line);
  ASSERT_GE(text.size(), expected.size());
  EXPECT_EQ(text.substr(text.size() - expected.size()), expected);
  // No chunk is named, so the track field prints -1.
  EXPECT_EQ(text.rfind("[trk: -1 ", 0), 0u) << text;
  EXPECT_FALSE(tonekit::messageRing().take(line));
}

}  // namespace
