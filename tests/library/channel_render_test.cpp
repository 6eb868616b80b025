// Channel rendering through the mixer settings, whole songs played in virtual
// time into the capture device: what goes out for each setting.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "library/frame/library_lock.h"
#include "library/frame/message_ring.h"
#include "library/sequencer/channel_render.h"
#include "library/tonekit.h"
#include "platform/ui/window.h"
#include "support/playback_session.h"
#include "support/smf_builder.h"
#include "support/song_loading.h"

namespace {

using vellato::testing::Bytes;
using vellato::testing::Sent;
using vellato::testing::SmfBuilder;
using vellato::testing::TrackBuilder;
using Stream = std::vector<Sent>;

// Copies the library's chunk table into a local array and returns one slot; the pointer only means
// something while a song is loaded, so setChannel must run from play's settings callback.
ChunkRecord* chunk(int16_t number) {
  ChunkRecord* table[TONEKIT_CHUNK_SLOTS];
  _CopyChunkTable(table);
  return table[number];
}

// Loads the song, applies the settings, plays it to its end; what was sent.
Stream play(const Bytes& song, const std::function<void()>& settings = {}) {
  // The session starts before loading so the capture holds only this song, loadSong must count
  // more than one chunk (the header and a track), and settings run between loading and _Play so
  // they act on the loaded table.
  vellato::testing::startPlaybackSession();
  EXPECT_GT(vellato::testing::loadSong(song), 1);
  if (settings) settings();
  _Play(0);
  vellato::testing::playUntilStopped(60000);
  // After playUntilStopped, _TestPlay must report 0, so the song did reach its end; the stream is
  // copied out before the session ends.
  EXPECT_EQ(_TestPlay(), 0);
  Stream sent = vellato::testing::sentMessages();
  vellato::testing::endPlaybackSession();
  return sent;
}

// One track on channel `ch`: note-on key 60 velocity `v`, its note-off, a key
// pressure, a controller, a program change, a channel pressure and a bend.
Bytes everyKind(uint8_t ch, uint8_t v = 100) {
  // Format 1 at 96 ticks a quarter: the note-on at tick 0, then one event every 10 ticks, the
  // note-off last at tick 60; bend 0x2000 is the centre.
  SmfBuilder smf(1, 96);
  smf.track()
      .noteOn(0, ch, 60, v)
      .channelMessage(10, static_cast<uint8_t>(0xA0 | ch), {60, 50})
      .controller(10, ch, 7, 90)
      .program(10, ch, 10)
      .channelMessage(10, static_cast<uint8_t>(0xD0 | ch), {33})
      .pitchBend(10, ch, 0x2000)
      .noteOff(10, ch, 60, 64)
      .endOfTrack();
  return smf.bytes();
}

// Key pressure and note-off velocity are scaled like the velocity: master 80 turns 100, 50 and 64
// into 80, 40 and 51.
Stream everyKindSent(uint8_t out, uint8_t key, uint8_t v, uint8_t pressure, uint8_t off, uint8_t program = 10) {
  // Each entry is three bytes, the two-byte program and channel-pressure messages ending in 0;
  // bend 0x2000 goes out as low byte 0, high byte 0x40.
  return {{uint8_t(0x90 | out), key, v},     {uint8_t(0xA0 | out), key, pressure}, {uint8_t(0xB0 | out), 7, 90},
          {uint8_t(0xC0 | out), program, 0}, {uint8_t(0xD0 | out), 33, 0},         {uint8_t(0xE0 | out), 0, 0x40},
          {uint8_t(0x80 | out), key, off}};
}

void setChannel(int16_t ch, int16_t ChannelSettings::*field, int16_t value) { chunk(1)->channels[ch].*field = value; }

TEST(ChannelRender, VelocityArithmetic) {
  struct Case {
    uint8_t value;
    int16_t master, absolute, channel;
    bool pressure;
    int16_t sent;
  };
  const Case cases[] = {
      {100, 80, 0, 100, false, 80},    // relative
      {127, 127, 0, 127, false, 127},  // 161, then 204: at most 127
      {1, 50, 0, 100, false, 0},       // 50 / 100 drops to 0
      {64, 90, 1, 100, false, 90},     // absolute: any nonzero velocity
      {0, 90, 1, 100, false, 0},       // absolute: 0 stays 0
      {0, 90, 1, 100, true, 90},       // absolute key pressure: master even for 0
      {100, 100, 0, 50, false, 50},
      {100, -40, 0, 100, false, 0},   // negative master: 0, never a byte with its top bit set
      {100, 100, 0, -100, false, 0},  // negative channel volume
      {100, 400, 0, 100, false, 0},   // 40000 wraps to -25536 in 16 bits: negative, sent as 0
      {127, 300, 0, 100, false, 0},   // 38100 wraps negative: sent as 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.value) << " " << c.master << " " << c.absolute << " " << c.channel);
    EXPECT_EQ(tonekit::scaledVelocity(c.value, c.master, c.absolute, c.channel, c.pressure), c.sent);
  }
}

// `channel` is the one the song's track uses, `settings` runs between loading and play, and
// `expected` is the whole captured stream.
struct MixerCase {
  const char* name;
  uint8_t channel;
  std::function<void()> settings;
  Stream expected;
};

TEST(ChannelRender, EachMixerSetting) {
  using CS = ChannelSettings;
  // A value is multiplied by master over 100, then by channel volume over 100, in 16 bits: volume
  // 50 turns 100, 50 and 64 into 50, 25 and 32.
  const std::vector<MixerCase> cases = {
      {"neutral", 3, [] {}, everyKindSent(3, 60, 100, 50, 64)},
      {"master 80", 3, [] { _SetMasterVolume(80); }, everyKindSent(3, 60, 80, 40, 51)},
      {"absolute 90", 3,
       [] {
         _SetMasterVolume(90);
         _SetAbsVolume(1);
       },
       everyKindSent(3, 60, 90, 90, 90)},
      {"channel volume 50", 3, [] { setChannel(3, &CS::volume, 50); }, everyKindSent(3, 60, 50, 25, 32)},
      {"negative channel volume", 3, [] { setChannel(3, &CS::volume, -50); }, everyKindSent(3, 60, 0, 0, 0)},
      {"track transpose and global", 3,
       [] {
         // Both transposes add: 60 + 5 + 2 = 67.
         setChannel(3, &CS::transpose, 5);
         _SetTranspose(2);
       },
       everyKindSent(3, 67, 100, 50, 64)},
      {"percussion never shifted", 9,
       [] {
         // The same shifts leave channel 9 at key 60.
         setChannel(9, &CS::transpose, 5);
         _SetTranspose(2);
       },
       everyKindSent(9, 60, 100, 50, 64)},
      {"xlate 4", 0, [] { setChannel(0, &CS::xlate, 4); }, everyKindSent(4, 60, 100, 50, 64)},
      {"xlate out of range plays on its own channel", 2, [] { setChannel(2, &CS::xlate, 20); },
       everyKindSent(2, 60, 100, 50, 64)},
      {"base mode: 16 on 10, still shifted", 15,
       [] {
         // Mode 112 sends channel 15 out on channel 9 though xlate says 4, yet the global
         // transpose still makes key 61, so the channel 9 exemption goes by the file's channel.
         _SetConfigMode(112);
         setChannel(15, &CS::xlate, 4);
         _SetTranspose(1);
       },
       everyKindSent(9, 61, 100, 50, 64)},
      {"extended mode changes nothing here", 15, [] { _SetConfigMode(113); }, everyKindSent(15, 60, 100, 50, 64)},
      {"override voice 40", 5,
       [] {
         setChannel(5, &CS::override, 1);
         setChannel(5, &CS::voice, 40);
       },
       everyKindSent(5, 60, 100, 50, 64, 40)},
      {"override without a voice keeps the file's", 5,
       [] {
         // A voice of -1 leaves the file's program 10 in place.
         setChannel(5, &CS::override, 1);
         setChannel(5, &CS::voice, -1);
       },
       everyKindSent(5, 60, 100, 50, 64)},
      {"track channel mute", 3, [] { setChannel(3, &CS::mute, 1); }, {}},
      {"song channel mute", 3, [] { _SetChanMute(3, 1); }, {}},
      {"other channel muted", 3,
       [] {
         _SetChanMute(4, 1);
         setChannel(4, &CS::mute, 1);
       },
       everyKindSent(3, 60, 100, 50, 64)},
      {"shifted above 127: notes and pressure dropped",
       3,
       [] { _SetTranspose(68); },
       {{0xB3, 7, 90}, {0xC3, 10, 0}, {0xD3, 33, 0}, {0xE3, 0, 0x40}}},
      {"shifted below 0: dropped alike",
       3,
       [] { _SetTranspose(-61); },
       {{0xB3, 7, 90}, {0xC3, 10, 0}, {0xD3, 33, 0}, {0xE3, 0, 0x40}}},
      {"shifted to 127 exactly: sent", 3, [] { _SetTranspose(67); }, everyKindSent(3, 127, 100, 50, 64)},
      {"master 1: velocity 0 counts as a release", 3, [] { _SetMasterVolume(1); }, everyKindSent(3, 60, 1, 0, 0)},
  };
  // 60 + 68 is 128 and 60 - 61 is -1, so the note-on, key pressure and note-off are dropped while
  // the other four go out; master 1 keeps velocity 1, while pressure 50 and note-off 64 fall to 0.
  for (const MixerCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(play(everyKind(c.channel), c.settings), c.expected);
  }
}

TEST(ChannelRender, MasterVolumeZeroSendsVelocityZeroAndNothingHangs) {
  const Stream sent = play(everyKind(0), [] {
    // Velocity 100 × 50 / 100 = 50, then × 1 / 100 = 0; pressure and note-off fall to 0 the same
    // way, and the note-on still goes out before its note-off.
    _SetMasterVolume(50);
    setChannel(0, &ChannelSettings::volume, 1);
  });
  EXPECT_EQ(sent, everyKindSent(0, 60, 0, 0, 0));
}

TEST(ChannelRender, TrackMuteDuringPlayDropsChannelEventsButNotMeta) {
  SmfBuilder smf(1, 96);
  smf.track()
      .noteOn(10, 0, 60, 100)
      .noteOff(10, 0, 60)
      .text(0, "kept")
      .tempo(0, 250000)
      .controller(0, 0, 1, 2)
      .endOfTrack();
  smf.track().noteOn(20, 1, 62, 100).noteOff(10, 1, 62).endOfTrack();
  vellato::testing::startPlaybackSession();
  // Drains the text ring first, so the single _DisplayMessage check below counts only this song's
  // text event.
  _InitMessageBuf();
  while (_DisplayMessage() != 0) {
  }
  ASSERT_EQ(vellato::testing::loadSong(smf.bytes()), 3);
  _Play(0);
  // Waits until the first message, track 1's note-on at tick 10, has gone out, so the mute lands
  // in the middle of play.
  ASSERT_TRUE(vellato::testing::advanceUntilSent(1, 1000));
  chunk(1)->chunkMute = 1;  // the program writes it in place while playing
  _AllOff();
  vellato::testing::playUntilStopped(10000);
  // Track 1's controller is missing while track 2 plays on; its note-on had gone out before the
  // mute.
  EXPECT_EQ(vellato::testing::sentMessages(), (Stream{{0x90, 60, 100}, {0x80, 60, 0}, {0x91, 62, 100}, {0x81, 62, 0}}));
  // 250000 microseconds a quarter is 240 a minute: the muted track's tempo still took effect.
  EXPECT_EQ(_GetTempo(), 240);
  EXPECT_EQ(_DisplayMessage(), 1);  // the text event of the muted track was listed
  vellato::testing::endPlaybackSession();
}

TEST(ChannelRender, DamagedDataBytesAndTheChunkEnd) {
  SmfBuilder smf(1, 96);
  smf.track()
      .raw({0x00, 0x90, 0x3C, 0xC8})        // velocity with its top bit set: dropped
      .raw({0x00, 0xB0, 0x87, 0x10})        // controller number likewise
      .raw({0x00, 0xC0, 0x05, 0x81, 0x00})  // program change; the next delta is no data byte
      .raw({0x90, 0x3D, 0x40})              // running status, 128 ticks later
      .raw({0x10, 0xD0, 0x21});             // channel pressure as the chunk's last bytes
  // Only the two damaged messages are missing; the closing note-off for key 0x3D is not in the
  // file, which never releases that key.
  EXPECT_EQ(play(smf.bytes()), (Stream{{0xC0, 5, 0}, {0x90, 0x3D, 0x40}, {0xD0, 0x21, 0}, {0x80, 0x3D, 0}}));
}

TEST(ChannelRender, DebugLinesNameTheOutputChannel) {
  SmfBuilder smf(1, 96);
  smf.track()
      .channelMessage(0, 0xA2, {60, 50})
      .controller(0, 2, 7, 90)
      .program(0, 2, 10)
      .channelMessage(0, 0xD2, {33})
      .pitchBend(0, 2, 0x2001)
      .noteOn(0, 2, 60, 1)
      .endOfTrack();
  std::vector<std::string> lines;
  play(smf.bytes(), [&] {
    // xlate 9 shows as chan:10, the lines counting channels from 1; transpose 1 makes key pressure
    // name 61, and override gives program 40.
    setChannel(2, &ChannelSettings::xlate, 9);
    setChannel(2, &ChannelSettings::override, 1);
    setChannel(2, &ChannelSettings::voice, 40);
    _InitMessageBuf();
    _SetDebugFlag(1);
    _SetTranspose(1);
  });
  _SetDebugFlag(0);
  char line[tonekit::kTextLineBytes];
  for (;;) {
    tonekit::LibraryLock lock;
    if (!tonekit::messageRing().take(line)) break;
    const std::string text = line;
    // Keeps only channel lines and drops everything up to and including their "] ".
    if (text.find("chan:") != std::string::npos) lines.push_back(text.substr(text.find("] ") + 2));
  }
  // Bend 0x2001 is logged as 1, its distance from the centre 0x2000.
  EXPECT_EQ(lines, (std::vector<std::string>{"chan:10 Aftertouch note - 61, 50", "chan:10 Controller 7, value 90",
                                             "chan:10 Program Change - 40", "chan:10 Channel Aftertouch - 33",
                                             "chan:10 Pitch Bend - 1"}));
}

}  // namespace
