// A song plays in real time on the timer thread while the program's thread
// writes channel settings in place and calls the mixer and play exports (run
// under TSan too): no race, and no note is left sounding at the end.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "library/tonekit.h"
#include "platform/testing/test_api.h"
#include "platform/ui/window.h"
#include "support/playback_session.h"
#include "support/smf_builder.h"
#include "support/song_loading.h"
#include "support/watchdog.h"

namespace {

using namespace std::chrono_literals;
using vellato::testing::SmfBuilder;

// Relaxed atomic_ref stores make each write to a field that the timer thread reads an atomic
// access under TSan; they order nothing across fields, so the playback side may see any mix of old
// and new values.
void store(int16_t& field, int16_t value) { std::atomic_ref<int16_t>(field).store(value, std::memory_order_relaxed); }

TEST(PlaybackStress, ProgramWritesSettingsWhileTheTimerPlays) {
  vellato::testing::Watchdog watchdog(120);
  vellato::testing::startPlaybackSession();
  vellato::testapi::useRealTime();

  SmfBuilder smf(1, 96);  // 3 tracks of short overlapping notes, about 1.5 s at 400 bpm
  for (int t = 0; t < 3; ++t) {
    auto& track = smf.track();
    // 150000 us a quarter note is 60000000 / 150000 = 400 bpm; each track's program change goes to
    // channel t with voice t * 8, while its notes cycle over channels 0 to 3.
    track.tempo(0, 150000).program(0, static_cast<uint8_t>(t), static_cast<uint8_t>(t * 8));
    for (int i = 0; i < 150; ++i) {
      // Channel and key cycle with the note index, offset by track: for i = 1, t = 2 the channel
      // is 3 and the key 40 + 17 % 48 = 57, always within 40 to 87.
      const auto ch = static_cast<uint8_t>((i + t) % 4);
      const auto key = static_cast<uint8_t>(40 + (i * 7 + t * 5) % 48);
      // Each note is an on, a polyphonic aftertouch at the same tick, controller 11 one tick later
      // and the off two ticks after that, so after the first note every note takes 6 ticks: 3 +
      // 149 * 6 = 897 ticks at 1562.5 us each.
      track.noteOn(i == 0 ? 0 : 3, ch, key, static_cast<uint8_t>(60 + i % 60))
          .channelMessage(0, static_cast<uint8_t>(0xA0 | ch), {key, 40})
          .controller(1, ch, 11, static_cast<uint8_t>(i % 128))
          .noteOff(2, ch, key);
    }
    track.endOfTrack();
  }
  // A count of 4 goes with the three tracks here; the loop below treats slots 1 to 3 of the table
  // as the tracks.
  ASSERT_EQ(vellato::testing::loadSong(smf.bytes()), 4);
  ChunkRecord* table[TONEKIT_CHUNK_SLOTS];
  // The test keeps pointers to the song's chunk records so it can write their settings in place
  // while the timer reads them.
  _CopyChunkTable(table);

  _Play(0);
  ASSERT_EQ(_TestPlay(), 1);
  int round = 0;
  // _IsPaused stays nonzero while the song plays or is stopped mid-song, and reads 0 once the song
  // has ended, so this loop runs until the end.
  while (_IsPaused() != 0) {
    ++round;
    for (int16_t chunk = 1; chunk <= 3; ++chunk) {
      ChunkRecord& record = *table[chunk];
      ChannelSettings& s = record.channels[round % 4];
      store(s.volume, static_cast<int16_t>(50 + round % 80));
      store(s.transpose, static_cast<int16_t>(round % 5 - 2));
      store(s.xlate, static_cast<int16_t>(round % 3 == 0 ? 5 : -1));
      store(s.voice, static_cast<int16_t>(round % 128));
      store(s.override, static_cast<int16_t>(round % 2));
      store(s.mute, static_cast<int16_t>(round % 7 == 0));
      // chunkMute is set only when round % 11 equals this chunk's number, 1 to 3, and is cleared
      // otherwise.
      store(record.chunkMute, static_cast<int16_t>(round % 11 == chunk));
      store(record.lastChannel, static_cast<int16_t>(round % 16));
    }
    _SetMasterVolume(static_cast<int16_t>(60 + round % 60));
    _SetAbsVolume(static_cast<int16_t>(round % 13 == 0));
    _SetTranspose(static_cast<int16_t>(round % 3));
    _SetChanMute(static_cast<int16_t>(round % 4), static_cast<int16_t>(round % 5 == 0));
    _SetConfigMode(round % 2 ? 112 : 114);
    // _AllOff runs every round, so notes cut off by the mute and voice changes above are released
    // again.
    _AllOff();
    // Every 40th round, if the song is still playing, it stops, moves to the measure under the
    // current tick and resumes, so stop and resume also race with the timer.
    if (round % 40 == 0 && _TestPlay() != 0) {
      _StopPlay();
      _SetCurrMeasure(_TicksToMeasure(_GetTicks()));
      _ResumePlay();
    }
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(_TestPlay(), 0);
  // More than 100 rounds shows that the program thread and the timer really overlapped for a
  // while.
  EXPECT_GT(round, 100);
  const auto sent = vellato::testing::sentMessages();
  EXPECT_GT(sent.size(), 300u);
  EXPECT_TRUE(vellato::testing::everyNoteReleased(sent));
  // The session ends before the switch back to virtual time, and then no timer period request may
  // remain open.
  vellato::testing::endPlaybackSession();
  vellato::testapi::useVirtualTime();
  EXPECT_EQ(vellato::testapi::outstandingPeriodRequests(), 0u);
}

}  // namespace
