// The song's loop in virtual time: each return sends what a start at the
// loop's beginning sends, releases what sounds at its end, and keeps time
// with no gap; the ranges refused; the loop set, moved and cleared in play.
#include <gtest/gtest.h>

#include <vector>

#include "library/tonekit.h"
#include "platform/testing/test_api.h"
#include "support/playback_session.h"
#include "support/smf_builder.h"
#include "support/song_loading.h"

namespace {

namespace testapi = vellato::testapi;
using vellato::testing::Sent;
using vellato::testing::SmfBuilder;
using vellato::testing::TimedSent;
using Stream = std::vector<Sent>;

// When a message due `micros` after `start` leaves: at its exact time.
uint64_t exactAt(uint64_t start, uint64_t micros) { return start + micros; }

// Notes sounding after `messages`, by channel and key.
int soundingNotes(const std::vector<TimedSent>& messages, size_t count) {
  int counts[16][128] = {};
  int sounding = 0;
  for (size_t i = 0; i < count; ++i) {
    const Sent& m = messages[i].message;
    int& n = counts[m.status & 0x0F][m.data1 & 0x7F];
    if ((m.status & 0xF0) == 0x90 && m.data2 > 0) {
      ++n;
      ++sounding;
    } else if (((m.status & 0xF0) == 0x80 || (m.status & 0xF0) == 0x90) && n > 0) {
      --n;
      --sounding;
    }
  }
  return sounding;
}

class PlayLoop : public ::testing::Test {
 protected:
  void SetUp() override { vellato::testing::startPlaybackSession(); }
  void TearDown() override {
    vellato::testing::endPlaybackSession();
    EXPECT_EQ(testapi::outstandingPeriodRequests(), 0u);
  }
  static void load(const SmfBuilder& smf) { ASSERT_GT(vellato::testing::loadSong(smf.bytes()), 1); }
  static void advanceTo(uint64_t micros) {
    while (testapi::nowMicroseconds() < micros) testapi::advanceMilliseconds(4);
  }
};

// Division 96, 4/4: measure n starts at tick 384 (n - 1). 120 beats a minute
// (5208 1/3 us a tick) until tick 1248 in measure 4, 240 from there.
// Measures 3 and 4 hold a controller change, a pitch bend, a note of each
// track at the loop's first tick, and note 65 that still sounds at its end;
// note 67 lies exactly at the end.
SmfBuilder loopSong() {
  SmfBuilder smf(1, 96);
  smf.track().tempo(0, 500000).tempo(1248, 250000).endOfTrack(1056);  // ends at 2304, measure 7
  smf.track()
      .program(0, 0, 5)
      .controller(0, 0, 7, 100)
      .noteOn(0, 0, 60, 100)
      .noteOff(192, 0, 60)
      .noteOn(192, 0, 62, 100)   // 384
      .noteOff(192, 0, 62)       // 576
      .noteOn(192, 0, 64, 100)   // 768: the loop's first tick
      .noteOff(192, 0, 64)       // 960
      .noteOn(192, 0, 65, 100)   // 1152
      .controller(48, 0, 7, 50)  // 1200
      .noteOn(336, 0, 67, 100)   // 1536: the loop's end
      .noteOff(64, 0, 65)        // 1600
      .noteOff(32, 0, 67)        // 1632
      .endOfTrack(672);          // 2304
  smf.track()
      .program(0, 1, 20)
      .noteOn(768, 1, 48, 90)     // 768
      .pitchBend(132, 1, 0x2800)  // 900
      .noteOff(100, 1, 48)        // 1000
      .endOfTrack();
  return smf;
}

// Microseconds from tick 768 to `tick` in that song, rounded up to whole ones.
uint64_t intoLoop(uint64_t tick) {
  if (tick <= 1248) return ((tick - 768) * 500000 + 95) / 96;
  return 2500000 + ((tick - 1248) * 250000 + 95) / 96;
}

// What measures 3-4 send as they play: tick and message.
struct TimedEvent {
  uint64_t tick;
  Sent message;
};
const std::vector<TimedEvent> kLoopBody = {{768, {0x90, 64, 100}}, {768, {0x91, 48, 90}}, {900, {0xE1, 0x00, 0x50}},
                                           {960, {0x80, 64, 0}},   {1000, {0x81, 48, 0}}, {1152, {0x90, 65, 100}},
                                           {1200, {0xB0, 7, 50}}};
// At each return, before the body: note 65 released, then the state in force
// at tick 768 sent again as a start there sends it.
const Stream kReturn = {{0x80, 65, 0}, {0xC0, 5, 0}, {0xB0, 7, 100}, {0xC1, 20, 0}};

TEST_F(PlayLoop, MeasuresThreeAndFourFiveTimesOverAreFiveIdenticalCopiesWithoutAGap) {
  load(loopSong());
  ASSERT_EQ(_SetLoop(_MeasureToTicks(3), _MeasureToTicks(5)), 1);
  const uint64_t start = testapi::nowMicroseconds();
  _InitPlay(0);
  // The loop's end is due 7.25 s into the song, then every 3.25 s.
  constexpr uint64_t kFirstEnd = 7250000;
  constexpr uint64_t kLoopLength = 3250000;
  constexpr int kCopies = 5;
  // Stopped 2.7 s into the sixth pass, after the last event before its end.
  advanceTo(start + kFirstEnd + kCopies * kLoopLength + 2700000);
  ASSERT_EQ(_TestPlay(), 1);
  const std::vector<TimedSent> sent = vellato::testing::sentWithTimes();

  // The first pass through measures 3 and 4, from 4 s on.
  std::vector<TimedSent> firstPass;
  for (const TimedSent& m : sent) {
    if (m.micros >= start + 4000000 && m.micros < exactAt(start, kFirstEnd)) firstPass.push_back(m);
  }
  ASSERT_EQ(firstPass.size(), kLoopBody.size());
  for (size_t i = 0; i < kLoopBody.size(); ++i) {
    EXPECT_EQ(firstPass[i].message, kLoopBody[i].message) << i;
    EXPECT_EQ(firstPass[i].micros, exactAt(start, 4000000 + intoLoop(kLoopBody[i].tick))) << i;
  }

  for (int copy = 0; copy < kCopies; ++copy) {
    SCOPED_TRACE(copy);
    // Each return comes when the loop's end is due, exactly, and the time
    // past the end is carried over.
    const uint64_t due = kFirstEnd + copy * kLoopLength;
    size_t first = 0;
    while (first < sent.size() && sent[first].micros < exactAt(start, due)) ++first;
    ASSERT_LT(first + kReturn.size() + kLoopBody.size(), sent.size());
    EXPECT_EQ(soundingNotes(sent, first + 1), 0) << "a note left hanging at the loop's end";
    for (size_t i = 0; i < kReturn.size(); ++i) {
      EXPECT_EQ(sent[first + i].message, kReturn[i]) << i;
      EXPECT_EQ(sent[first + i].micros, exactAt(start, due)) << i;
    }
    for (size_t i = 0; i < kLoopBody.size(); ++i) {
      const TimedSent& m = sent[first + kReturn.size() + i];
      EXPECT_EQ(m.message, kLoopBody[i].message) << i;
      EXPECT_EQ(m.micros, exactAt(start, due + intoLoop(kLoopBody[i].tick))) << i;
    }
    // Nothing else before the next return: note 67 at the end is never sounded.
    const uint64_t next = exactAt(start, due + kLoopLength);
    const size_t after = first + kReturn.size() + kLoopBody.size();
    EXPECT_GE(sent[after].micros, next);
  }

  // Cleared in play, the loop lets play go on through its end to the song's.
  EXPECT_EQ(_SetLoop(0, 0), 1);
  vellato::testing::clearSent();
  vellato::testing::playUntilStopped(20000);
  EXPECT_EQ(_TestPlay(), 0);
  EXPECT_EQ(vellato::testing::sentMessages(), (Stream{{0x90, 67, 100}, {0x80, 65, 0}, {0x80, 67, 0}}));
}

TEST_F(PlayLoop, RangesOutsideTheSongOrEmptyAreRefused) {
  EXPECT_EQ(_SetLoop(0, 384), 0) << "no song";
  EXPECT_EQ(_SetLoop(0, 0), 1);
  load(loopSong());
  // The song's last event lies at tick 2304, the first tick of measure 7.
  ASSERT_EQ(_GetNumMeasures(), 7);
  struct Case {
    int32_t from, to;
    int16_t result;
  };
  const Case cases[] = {{768, 768, 0}, {800, 700, 0},   {-1, 768, 0}, {2304, 2400, 0}, {0, 2689, 0},
                        {0, 2688, 1},  {2303, 2304, 1}, {0, 1, 1},    {0, 0, 1}};
  for (const Case& c : cases) EXPECT_EQ(_SetLoop(c.from, c.to), c.result) << c.from << "-" << c.to;
}

// A refused range keeps the loop in force; loading a song clears it; play
// that starts past the loop's end plays on to the song's end.
TEST_F(PlayLoop, KeptWhenRefusedClearedByALoadAndPassedByALaterStart) {
  load(loopSong());
  ASSERT_EQ(_SetLoop(768, 1536), 1);
  EXPECT_EQ(_SetLoop(1536, 768), 0);
  _InitPlay(_MeasureToTicks(4));
  vellato::testing::playUntilStopped(4000);
  EXPECT_EQ(_TestPlay(), 1) << "the loop in force returns to measure 3";
  _TermPlay();

  _InitPlay(_MeasureToTicks(5));
  EXPECT_LT(vellato::testing::playUntilStopped(20000), 20000u);

  load(loopSong());
  _InitPlay(_MeasureToTicks(4));
  EXPECT_LT(vellato::testing::playUntilStopped(20000), 20000u) << "the new song has no loop";
}

// A loop that ends after the song's last event waits for its end, then returns.
TEST_F(PlayLoop, EndPastTheLastEventWaitsForTheLoopsEnd) {
  SmfBuilder smf(1, 96);
  smf.track().tempo(0, 500000).program(0, 0, 7).noteOn(0, 0, 60, 100).noteOff(96, 0, 60).endOfTrack(104);  // 200
  load(smf);
  ASSERT_EQ(_SetLoop(0, 384), 1);
  const uint64_t start = testapi::nowMicroseconds();
  _InitPlay(0);
  advanceTo(start + 6600000);
  EXPECT_EQ(_TestPlay(), 1);
  const std::vector<TimedSent> sent = vellato::testing::sentWithTimes();
  ASSERT_EQ(sent.size(), 4u * 3);
  for (size_t copy = 1; copy < 4; ++copy) {
    const size_t at = copy * 3;
    EXPECT_EQ(sent[at].message, (Sent{0xC0, 7, 0}));
    EXPECT_EQ(sent[at].micros, exactAt(start, copy * 2000000));
    EXPECT_EQ(sent[at + 1].message, (Sent{0x90, 60, 100}));
    EXPECT_EQ(sent[at + 2].message, (Sent{0x80, 60, 0}));
  }
  ASSERT_EQ(_SetLoop(0, 0), 1);
  EXPECT_LT(vellato::testing::playUntilStopped(4000), 4000u) << "cleared, the song ends at its last event";
}

// Set in play, the loop takes effect before the event the scheduler waited
// for; a track muted in play stays muted through the return.
TEST_F(PlayLoop, SetInPlayReturnsBeforeTheNextEventAndKeepsTrackMutes) {
  SmfBuilder smf(1, 96);
  smf.track().tempo(0, 500000).noteOn(0, 0, 60, 100).noteOff(1900, 0, 60).endOfTrack();
  smf.track().controller(0, 1, 7, 1).controller(1000, 1, 7, 2).endOfTrack();
  load(smf);
  const uint64_t start = testapi::nowMicroseconds();
  _InitPlay(0);
  advanceTo(start + 100000);
  ASSERT_EQ(_SetLoop(0, 384), 1);
  ChunkRecord* table[TONEKIT_CHUNK_SLOTS] = {};
  _CopyChunkTable(table);
  ASSERT_NE(table[2], nullptr);
  table[2]->chunkMute = 1;
  advanceTo(start + 2100000);
  EXPECT_EQ(vellato::testing::sentMessages(), (Stream{{0x90, 60, 100}, {0xB1, 7, 1}, {0x80, 60, 0}, {0x90, 60, 100}}));
  EXPECT_EQ(vellato::testing::sentWithTimes().back().micros, exactAt(start, 2000000));
  EXPECT_EQ(table[2]->chunkMute, 1);
}

// A loop of one tick goes round at its own pace: one return a tick.
TEST_F(PlayLoop, ALoopOfOneTickGoesRoundOnceATick) {
  SmfBuilder smf(1, 960);  // 520 5/6 us a tick
  smf.track().tempo(0, 500000).controller(0, 0, 1, 9).controller(10, 0, 1, 10).endOfTrack(100);
  load(smf);
  ASSERT_EQ(_SetLoop(10, 11), 1);
  _InitPlay(0);
  for (int i = 0; i < 10; ++i) testapi::advanceMilliseconds(4);
  EXPECT_EQ(_TestPlay(), 1);
  // Each return sends the controller in force at the loop's start, then its event.
  const Stream sent = vellato::testing::sentMessages();
  // 40 ms from the start, 34.8 ms of them past tick 10: 66 or 67 ticks.
  EXPECT_GE(sent.size(), 2u * 66);
  EXPECT_LE(sent.size(), 2u * 68);
  for (size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(sent[i], (Sent{0xB0, 1, static_cast<uint8_t>(9 + i % 2)})) << i;
}

}  // namespace
