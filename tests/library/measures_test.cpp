/*
 * Tests the library's measure arithmetic at division 96: loading songs whose first track carries
 * time signatures, converting between ticks and measures, and counting a song's measures. Loading
 * builds a table whose first entry is the default 4/4. Each later entry records a signature with
 * an origin one tick before its position and the measure it starts. The signature met last becomes
 * current and sets the measure length. Separate parameterised suites pin tonekit::measureLength's
 * 16-bit rule and fallbacks and signatureDenominator's powers of two.
 */
#include "library/song/measures.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "library/frame/library_lock.h"
#include "library/song/song_model.h"
#include "library/tonekit.h"
#include "support/smf_builder.h"
#include "support/song_loading.h"

namespace {

using vellato::testing::loadSong;
using vellato::testing::SmfBuilder;

struct Signature {
  uint32_t tick;
  uint8_t beats;
  uint8_t unitPower;
};

// A song at division 96 ending at tick 1536, with the signatures in its first track.
SmfBuilder songWith(const std::vector<Signature>& signatures) {
  // A note held from tick 0 to 1536 in a second track fixes the song's end at 1536, which is four
  // 4/4 bars at 96 ticks per quarter.
  SmfBuilder smf(1, 96);
  auto& meta = smf.track();
  uint32_t at = 0;
  for (const Signature& s : signatures) {
    // Signatures are given at absolute ticks and written as deltas, so they must be listed in
    // rising tick order.
    meta.timeSignature(s.tick - at, s.beats, s.unitPower);
    at = s.tick;
  }
  meta.endOfTrack();
  smf.track().noteOn(0, 0, 60, 100).noteOff(1536, 0, 60).endOfTrack();
  return smf;
}

class Measures : public ::testing::Test {
 protected:
  void SetUp() override {
    _SetTicks(0);
    _SetMeasureLength(4, 2);  // the signature in force before loading
  }
  void TearDown() override { _CloseMid(); }
};

struct MeasureCase {
  const char* name;
  std::vector<Signature> signatures;
  // A nonzero value is passed to _SetBeatsMeasure after loading; it changes the current length but
  // not the table.
  int16_t beatsAfterLoad;  // 0: leave the beats as the load left them
  int16_t measureLength;
  std::vector<std::pair<int32_t, int16_t>> ticksToMeasure;
  std::vector<std::pair<int16_t, int32_t>> measureToTicks;
  int16_t numMeasures;
};

class WorkedValues : public Measures, public ::testing::WithParamInterface<MeasureCase> {};

TEST_P(WorkedValues, AtDivision96) {
  const MeasureCase& c = GetParam();
  ASSERT_EQ(loadSong(songWith(c.signatures).bytes()), 3);
  ASSERT_EQ(tonekit::song().songEndTick, 1536);
  if (c.beatsAfterLoad != 0) {
    EXPECT_EQ(_SetBeatsMeasure(c.beatsAfterLoad), c.beatsAfterLoad);
  }
  EXPECT_EQ(_GetMeasureLength(), c.measureLength);
  for (const auto& [tick, measure] : c.ticksToMeasure) {
    EXPECT_EQ(_TicksToMeasure(tick), measure) << "tick " << tick;
  }
  for (const auto& [measure, tick] : c.measureToTicks) {
    EXPECT_EQ(_MeasureToTicks(measure), tick) << "measure " << measure;
  }
  EXPECT_EQ(_GetNumMeasures(), c.numMeasures);
}

// Lengths are 96*beats*4/2^unitPower: 6/8 gives 288 and 7/16 gives 168. The expected counts equal
// the first measure plus the span from the origin to 1536 divided by the length and rounded up.
// With no signature that is 1 + 1536/384 = 5. For 6/8 the origin is -1, giving 1 + ceil(1537/288)
// = 7. For the panel case it is 1 + ceil(1536/288) = 7. A signature at tick 0 moves the origin to
// -1, which is why tick 383 already falls in measure 2.
INSTANTIATE_TEST_SUITE_P(
    Songs, WorkedValues,
    ::testing::Values(
        MeasureCase{"NoSignature", {}, 0, 384, {{0, 1}, {383, 1}, {384, 2}}, {{0, 0}, {1, 0}, {2, 384}}, 5},
        MeasureCase{"FourFourAtZero", {{0, 4, 2}}, 0, 384, {{383, 2}, {382, 1}}, {{1, -1}, {2, 383}}, 6},
        MeasureCase{"SixEight", {{0, 6, 3}}, 0, 288, {{286, 1}, {287, 2}}, {{2, 287}}, 7},
        MeasureCase{"SevenSixteen", {{0, 7, 4}}, 0, 168, {{166, 1}, {167, 2}}, {{3, 335}}, 11},
        MeasureCase{"UnitPowerZeroMeasuresLikeQuarters", {{0, 2, 0}}, 0, 192, {{191, 2}}, {{2, 191}}, 10},
        // Ticks before the 3/4 are measured on the default grid but with the current 3/4 length.
        MeasureCase{"ThreeFourAfterFourBars",
                    {{1536, 3, 2}},
                    0,
                    288,
                    {{1536, 5}, {1823, 6}, {1535, 6}, {576, 3}},
                    {{4, 1152}, {5, 1535}, {6, 1823}},
                    6},
        // Only the current signature measures ticks; the table keeps its own.
        MeasureCase{"BeatsChangedInThePanel", {}, 3, 288, {{288, 2}}, {{2, 384}}, 7}),
    [](const ::testing::TestParamInfo<MeasureCase>& param) { return std::string(param.param.name); });

TEST_F(Measures, TableHoldsTheDefaultThenTheSignaturesInFileOrder) {
  ASSERT_EQ(loadSong(songWith({{0, 4, 2}, {1536, 3, 2}}).bytes()), 3);
  tonekit::LibraryLock lock;
  ASSERT_EQ(tonekit::timeSigCount(), 3);
  // The 4/4 at tick 0 gets origin -1 and measure 1. The 3/4 at 1536 gets origin 1535 and measure
  // 5, because 1536/384 = 4 whole bars come before it.
  const tonekit::TimeSigEntry expected[] = {{4, 2, 0, 1}, {4, 2, -1, 1}, {3, 2, 1535, 5}};
  for (int16_t i = 0; i < 3; ++i) {
    const tonekit::TimeSigEntry& e = tonekit::timeSigEntry(i);
    EXPECT_EQ(e.beats, expected[i].beats) << i;
    EXPECT_EQ(e.unitPower, expected[i].unitPower) << i;
    EXPECT_EQ(e.originTick, expected[i].originTick) << i;
    EXPECT_EQ(e.firstMeasure, expected[i].firstMeasure) << i;
  }
  // After loading, the last signature met is current.
  EXPECT_EQ(_GetBeatsMeasure(), 3);
}

TEST_F(Measures, SignaturesBeyondTheTableAreNotAddedButBecomeCurrent) {
  std::vector<Signature> many;
  // 300 signatures four ticks apart; slot i holds signature i-1, so slot 254 has origin 253*4-1.
  // The last signature is 5/4, and its length 96*5 = 480 becomes current even though the table has
  // no room for it.
  for (uint32_t i = 0; i < 300; ++i) many.push_back({i * 4, static_cast<uint8_t>(i == 299 ? 5 : 4), 2});
  ASSERT_EQ(loadSong(songWith(many).bytes()), 3);
  tonekit::LibraryLock lock;
  EXPECT_EQ(tonekit::timeSigCount(), tonekit::kTimeSigSlots);
  EXPECT_EQ(tonekit::timeSigEntry(254).originTick, 253 * 4 - 1);
  EXPECT_EQ(_GetBeatsMeasure(), 5);
  EXPECT_EQ(_GetMeasureLength(), 480);
}

TEST_F(Measures, SignatureEventWithoutItsTwoBytesIsIgnored) {
  SmfBuilder smf(1, 96);
  // A time-signature meta event with a single data byte: the table keeps only the default, and the
  // 4 beats set in SetUp survive.
  smf.track().meta(0, 0x58, {3}).endOfTrack();
  ASSERT_EQ(loadSong(smf.bytes()), 2);
  tonekit::LibraryLock lock;
  EXPECT_EQ(tonekit::timeSigCount(), 1);
  EXPECT_EQ(_GetBeatsMeasure(), 4);
}

struct LengthCase {
  int16_t division;
  int16_t beats;
  int16_t unitPower;
  int16_t length;
};

class MeasureLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(MeasureLength, SixteenBitRuleNeverBelowOne) {
  const LengthCase& c = GetParam();
  EXPECT_EQ(tonekit::measureLength(c.division, c.beats, c.unitPower), c.length);
}

// 96,4,1 gives 96*4*4/2 = 768, and 96,3,5 gives 96*3*4/32 = 36. The case 96,200,1 would be 38400
// and 8192,4,2 would be 32768, both past 16 bits, so they fall back. 7,1,5 would be below one and
// falls back to 7*4 = 28.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeasureLength,
    ::testing::Values(LengthCase{96, 4, 2, 384}, LengthCase{96, 4, 1, 768}, LengthCase{96, 6, 3, 288},
                      LengthCase{96, 7, 4, 168}, LengthCase{96, 3, 5, 36}, LengthCase{96, 4, 6, 384},
                      LengthCase{96, 4, 0, 384}, LengthCase{96, 4, -1, 384}, LengthCase{16383, 2, 2, 32766},
                      // Fallbacks: the default 4/4 at the division, else 4/4 at 120.
                      LengthCase{96, 0, 2, 384}, LengthCase{96, -3, 2, 384}, LengthCase{96, 200, 1, 384},
                      LengthCase{7, 1, 5, 28}, LengthCase{0, 4, 2, 480}, LengthCase{-6360, 4, 2, 480},
                      LengthCase{8192, 4, 2, 480}));

TEST_F(Measures, DivisionZeroMeasuresWithTheFallback) {
  // A file with division 0 loads, and measuring then uses the 480-tick fallback.
  ASSERT_EQ(loadSong(SmfBuilder(1, 0).bytes()), 1);
  _SetMeasureLength(4, 2);
  EXPECT_EQ(_GetMeasureLength(), 480);
  EXPECT_EQ(_TicksToMeasure(480), 2);
  EXPECT_EQ(_MeasureToTicks(3), 960);
}

// The song length in measures stays 16-bit and saturates instead of
// wrapping: a huge delta time gives the largest count, not a negative one.
TEST_F(Measures, SongLengthSaturatesAtTheLargestCount) {
  // With no signature at division 96, a bar is 384 ticks: 384*32766 ticks end in measure 1 + 32766
  // = 32767.
  const struct {
    uint32_t noteLength;  // ticks from the note-on to its note-off, at division 96 in 4/4
    int16_t measures;
  } cases[] = {
      {1536, 5},
      {384u * 32766, 32767},      // exactly the largest count
      {384u * 32766 + 1, 32767},  // one tick more would be 32768
      {0x0FFFFFFF, 32767},        // the largest delta time a file can give
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.noteLength);
    SmfBuilder smf(1, 96);
    smf.track().noteOn(0, 0, 60, 100).noteOff(c.noteLength, 0, 60).endOfTrack();
    ASSERT_EQ(loadSong(smf.bytes()), 2);
    EXPECT_EQ(_GetNumMeasures(), c.measures);
    _CloseMid();
  }
}

// Eight of the largest delta times end a track just below 2^31 ticks: the
// span to the end is worked out wide, so the count still saturates, and so
// does the measure of every tick up to the largest.
TEST_F(Measures, ASongEndingNear2To31TicksHasTheLargestCount) {
  SmfBuilder smf(1, 96);
  auto& track = smf.track();
  track.noteOn(0, 0, 60, 100);
  for (int i = 0; i < 7; ++i) track.text(0x0FFFFFFF, "long");
  track.noteOff(0x0FFFFFFF, 0, 60).endOfTrack();
  ASSERT_EQ(loadSong(smf.bytes()), 2);
  // 8*0x0FFFFFFF = 2147483640, seven ticks below INT32_MAX.
  ASSERT_EQ(tonekit::song().songEndTick, 8 * 0x0FFFFFFF);
  EXPECT_EQ(_GetNumMeasures(), 32767);
  const struct {
    int32_t tick;
    int16_t measure;
  } ticks[] = {{0, 1}, {384 * 32765, 32766}, {384 * 32766, 32767}, {384 * 32767, 32767}, {INT32_MAX, 32767}};
  for (const auto& t : ticks) EXPECT_EQ(_TicksToMeasure(t.tick), t.measure) << t.tick;
  EXPECT_EQ(_MeasureToTicks(32767), 384 * 32766) << "the start of the largest measure";
}

struct DenominatorCase {
  int16_t unitPower;
  uint16_t denominator;
};

class Denominator : public ::testing::TestWithParam<DenominatorCase> {};

TEST_P(Denominator, DoublesOneInSixteenBits) {
  EXPECT_EQ(tonekit::signatureDenominator(GetParam().unitPower), GetParam().denominator);
}

// The denominator is 1 shifted left by unitPower in 16 bits: 15 gives 32768, and 16 or more leaves
// 0. -1 is expected to give 1.
INSTANTIATE_TEST_SUITE_P(Powers, Denominator,
                         ::testing::Values(DenominatorCase{0, 1}, DenominatorCase{2, 4}, DenominatorCase{3, 8},
                                           DenominatorCase{15, 32768}, DenominatorCase{16, 0}, DenominatorCase{255, 0},
                                           DenominatorCase{-1, 1}));

TEST_F(Measures, OriginIsKeptApartFromTheClock) {
  // A signature set at tick 1000 puts its origin one tick earlier, as file signatures do, while
  // the clock keeps 1000.
  _SetTicks(1000);
  _SetMeasureLength(3, 2);
  EXPECT_EQ(_GetTicks(), 1000);
  {
    tonekit::LibraryLock lock;
    EXPECT_EQ(tonekit::measureOrigin().tick, 999);
    EXPECT_EQ(tonekit::measureOrigin().measure, _TicksToMeasure(999));
  }
  // Resetting returns the origin to tick 0 and measure 1.
  _ResetMeasures();
  tonekit::LibraryLock lock;
  EXPECT_EQ(tonekit::measureOrigin().tick, 0);
  EXPECT_EQ(tonekit::measureOrigin().measure, 1);
}

TEST_F(Measures, CurrentMeasureAndBeatsAreStoredAsGiven) {
  EXPECT_EQ(_SetCurrMeasure(12), 12);
  EXPECT_EQ(_GetCurrMeasure(), 12);
  EXPECT_EQ(_SetBeatsMeasure(7), 7);
  EXPECT_EQ(_GetBeatsMeasure(), 7);
  // _SetMeasureLength returns 0 rather than the length, yet still stores the beats it was given.
  EXPECT_EQ(_SetMeasureLength(6, 3), 0);
  EXPECT_EQ(_GetBeatsMeasure(), 6);
}

}  // namespace
