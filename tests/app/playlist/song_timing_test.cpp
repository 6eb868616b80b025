// The loaded song's times on its tempo map: worked cases, and real files whose
// length must be the time the player takes to play them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/app.h"
#include "app/playlist/song_timing.h"
#include "app/support/loaded_song_fixture.h"
#include "support/playback_session.h"
#include "support/smf_builder.h"
#include "support/song_loading.h"

namespace vellato::testing {
namespace {

class SongTimingTest : public LoadedSongFixture {};

struct TimingCase {
  const char* name;
  Bytes smf;
  int64_t length;  // microseconds
  int32_t tick;    // and the time of this tick
  int64_t atTick;
};

Bytes noTempo() {
  SmfBuilder smf(1, 96);
  smf.track().noteOn(0, 0, 60, 90).noteOff(384, 0, 60).endOfTrack();
  return smf.bytes();
}
Bytes tempoChanges() {
  SmfBuilder smf(1, 96);
  smf.track().tempo(0, 500000).tempo(384, 1000000).endOfTrack(384);
  smf.track().noteOn(0, 0, 60, 90).noteOff(96, 0, 60).endOfTrack();
  return smf.bytes();
}
// The tempo in the second track; the longer track ends the song; running
// status, system exclusive and a text event on the way.
Bytes tempoElsewhere() {
  SmfBuilder smf(1, 96);
  smf.track().noteOn(0, 0, 60, 90).running(96, {60, 0}).endOfTrack(96);
  smf.track()
      .text(0, "lyric")
      .tempo(96, 250000)
      .sysex(0, {0x7E, 0x7F, 0x09, 0x01, 0xF7})
      .controller(0, 1, 7, 100)
      .running(192, {10, 64})
      .program(0, 1, 5)
      .endOfTrack(192);
  return smf.bytes();
}
Bytes smpte(int8_t frames, uint8_t ticksPerFrame, uint32_t endTick) {
  SmfBuilder smf(1, static_cast<uint16_t>((static_cast<uint8_t>(-frames) << 8) | ticksPerFrame));
  smf.track().noteOn(0, 0, 60, 90).noteOff(endTick, 0, 60).endOfTrack();
  return smf.bytes();
}
// Events past a cut-off one are not counted: a text longer than what is left.
Bytes cutOff() {
  SmfBuilder smf(1, 96);
  smf.track().noteOn(0, 0, 60, 90).raw({0x60, 0xFF, 0x01, 0x40, 'a', 'b'});
  return smf.bytes();
}

class SongTimes : public SongTimingTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(SongTimes, FromTheTempoMap) {
  const TimingCase& c = GetParam();
  const SongTiming timing = load(loadSong(c.smf));
  EXPECT_EQ(timing.LengthMicroseconds(), c.length);
  EXPECT_EQ(timing.MicrosecondsAt(c.tick), c.atTick);
  EXPECT_EQ(timing.MicrosecondsAt(0), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Songs, SongTimes,
    ::testing::Values(TimingCase{"NoTempoIs120BeatsAMinute", noTempo(), 2000000, 96, 500000},
                      TimingCase{"TempoChanges", tempoChanges(), 6000000, 576, 4000000},
                      TimingCase{"TempoInAnotherTrackLongestTrackEnds", tempoElsewhere(), 1500000, 192, 750000},
                      TimingCase{"Smpte25FramesOf40Ticks", smpte(25, 40, 3000), 3000000, 1000, 1000000},
                      TimingCase{"Smpte30DropFrame", smpte(29, 10, 2997), 9999990, 300, 1001000},
                      TimingCase{"CutOffEventEndsTheTrack", cutOff(), 0, 96, 500000}),
    [](const ::testing::TestParamInfo<TimingCase>& c) { return c.param.name; });

// A time turns back into the first tick that reaches it, across tempo changes.
TEST_F(SongTimingTest, TicksOfTimesUndoTheTimesOfTicks) {
  const SongTiming timing = load(loadSong(tempoChanges()));
  const int32_t end = timing.EndTick();
  ASSERT_EQ(end, 768);
  for (int32_t tick = 0; tick <= end; ++tick) {
    ASSERT_EQ(timing.TickAt(timing.MicrosecondsAt(tick)), tick) << tick;
    ASSERT_EQ(timing.TickAt(timing.MicrosecondsAt(tick) + 1), std::min(tick + 1, end)) << tick;
  }
  EXPECT_EQ(timing.TickAt(-5), 0);
  EXPECT_EQ(timing.TickAt(timing.LengthMicroseconds() + 1000000), end);
}

// The texts a view shows, in tick order across tracks, and the first track's name.
TEST_F(SongTimingTest, TextsAndTitleComeWithTheTimes) {
  SmfBuilder smf(1, 96);
  smf.track()
      .meta(0, 0x03, {'S', 'o', 'n', 'g'})
      .text(0, "first")
      .text(96, "mark", 0x06)
      .meta(0, 0x03, {'x'})
      .endOfTrack();
  smf.track()
      .meta(0, 0x03, {'B', 'a', 's', 's'})
      .text(48, "la", 0x05)
      .text(0, "copyright", 0x02)
      .text(96, "ti", 0x05)
      .endOfTrack();
  const SongTiming timing = load(loadSong(smf.bytes()));
  EXPECT_EQ(timing.Title(), "Song");
  EXPECT_EQ(timing.Texts(), (std::vector<SongText>{{0, kTextEvent, 1, "first"},
                                                   {48, kLyricEvent, 2, "la"},
                                                   {96, kMarkerEvent, 1, "mark"},
                                                   {144, kLyricEvent, 2, "ti"}}));
  EXPECT_TRUE(load(0).Texts().empty());
  EXPECT_TRUE(load(0).Title().empty());
}

TEST_F(SongTimingTest, NoSongHasNoLength) {
  EXPECT_EQ(load(0).LengthMicroseconds(), 0);
  EXPECT_EQ(load(-1).LengthMicroseconds(), 0);
}

// Real files, played whole in virtual time: the length is the time they take.
class RealSongs : public SongTimingTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RealSongs, LastAsLongAsTheyPlay) {
  const std::string name = GetParam();
  std::string path = VELLATO_SOURCE_DIR;
  path += '/';
  path += name;
  const int16_t chunks = loadSongFile(path);
  ASSERT_GT(chunks, 1) << path;
  const SongTiming timing = load(chunks);
  _SetTempo(120);  // before a song's first tempo event, as the program starts
  _Play(0);
  const int64_t played = int64_t{playUntilStopped(30 * 60 * 1000)} * 1000;
  EXPECT_EQ(_TestPlay(), 0) << "still playing";
  // Played in 4 ms steps, the end noticed at the next period.
  EXPECT_NEAR(static_cast<double>(timing.LengthMicroseconds()), static_cast<double>(played), 8000.0) << name;
}

INSTANTIATE_TEST_SUITE_P(Corpus, RealSongs,
                         ::testing::Values("tests/data/edge-cases/test-c-major-scale.mid",
                                           "tests/data/edge-cases/test-karaoke-kar.mid",
                                           "tests/data/edge-cases/test-multichannel-chords-1.mid",
                                           "tests/data/edge-cases/test-running-status-sysex.mid",
                                           "tests/data/edge-cases/test-running-status-metaevent.mid",
                                           "tests/data/edge-cases/test-vlq-4-byte.mid",
                                           "tests/data/edge-cases/test-silence-end-of-track.mid",
                                           "tests/data/edge-cases/test-2-tracks-type-1.mid", "examples/demo-song.mid"));

}  // namespace
}  // namespace vellato::testing
