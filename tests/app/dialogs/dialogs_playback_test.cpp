// The dialogs while a song plays, in virtual time: their changes go into the
// library's records in place and the capture shows them from the next event
// on, with no note left sounding.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "app/resources/resources.h"
#include "app/support/dialogs_fixture.h"
#include "platform/testing/test_api.h"
#include "platform/ui/window.h"

namespace vellato::testing {
namespace {

using testing::Sent;

using TrackDialogPlayback = DialogsTest;

// Track 2 plays key 60 on channel 0; track 3 key 64 on channel 1 (Viola at
// every measure) and key 67 on channel 2. 4 measures of 4 beats, 500 ms each.
const std::vector<std::vector<ChannelPart>> kTracks = {{{0, 0, 60}}, {{1, 41, 64}, {2, 52, 67}}};

// Into the second beat, while its notes sound (they end at 1375 ms).
constexpr uint32_t kWhileSounding = 1100;
constexpr uint32_t kSongEnd = 12000;
constexpr size_t kBeatsLeft = 13;  // beats 4 to 16 start after kWhileSounding

bool IsNoteOn(const Sent& m, int channel) {
  return (m.status & 0xF0) == 0x90 && (m.status & 0x0F) == channel && m.data2 > 0;
}
bool IsRelease(const Sent& m, int channel, int key) {
  const int type = m.status & 0xF0;
  return (type == 0x80 || (type == 0x90 && m.data2 == 0)) && (m.status & 0x0F) == channel && m.data1 == key;
}
// A release of the note comes before any note-on.
bool ReleasedFirst(const std::vector<Sent>& messages, int channel, int key) {
  for (const Sent& m : messages) {
    if (IsRelease(m, channel, key)) return true;
    if ((m.status & 0xF0) == 0x90 && m.data2 > 0) return false;
  }
  return false;
}
size_t CountIf(const std::vector<Sent>& messages, const std::function<bool(const Sent&)>& test) {
  return static_cast<size_t>(std::count_if(messages.begin(), messages.end(), test));
}

// What a gesture made while the song plays leaves in the capture.
struct Gesture {
  const char* name;
  std::function<void()> before;  // stopped, with track 3 shown
  std::function<void()> act;     // at kWhileSounding
  std::function<void(const std::vector<Sent>& after)> check;
};

class PlayingGestures : public DialogsTest {
 protected:
  void run(const Gesture& g) {
    SCOPED_TRACE(g.name);
    size_t mark = 0;
    then([&] {
      testing::clearSent();
      openWithSong(Song(kTracks));
    });
    then([&] { showTrack(3); });
    then(g.before);
    then([&] { click(kPlayButton); });
    then([&] {
      testapi::advanceMilliseconds(kWhileSounding);
      mark = testing::sentMessages().size();
      g.act();
    });
    then([&] { testing::playUntilStopped(kSongEnd); });
    then([&] {
      EXPECT_EQ(_TestPlay(), 0);
      g.check(sentSince(mark));
      EXPECT_TRUE(testing::everyNoteReleased(testing::sentMessages()));
    });
    EXPECT_EQ(runProgram(), 0);
  }
};

using TrackDialogPlaybackGestures = PlayingGestures;

TEST_F(TrackDialogPlaybackGestures, MutesAndMovesTakeEffectAtOnceAndReleaseWhatSounds) {
  const std::vector<Gesture> gestures = {
      {"track mute", [] {}, [this] { clickTrack(kTrackMuteBox); },
       [this](const std::vector<Sent>& after) {
         EXPECT_EQ(record(3).chunkMute, 1);
         EXPECT_TRUE(trackChecked(kTrackMuteBox));
         EXPECT_TRUE(ReleasedFirst(after, 1, 64));
         EXPECT_TRUE(ReleasedFirst(after, 2, 67));
         EXPECT_EQ(CountIf(after, [](const Sent& m) { return IsNoteOn(m, 1) || IsNoteOn(m, 2); }), 0u);
         EXPECT_EQ(CountIf(after, [](const Sent& m) { return IsNoteOn(m, 0); }), kBeatsLeft);
       }},
      {"channel mute", [] {}, [this] { clickTrack(kChannelMuteBox); },
       [this](const std::vector<Sent>& after) {
         EXPECT_EQ(settings(3, 1).mute, 1);
         EXPECT_TRUE(ReleasedFirst(after, 1, 64));
         EXPECT_EQ(CountIf(after, [](const Sent& m) { return IsNoteOn(m, 1); }), 0u);
         EXPECT_EQ(CountIf(after, [](const Sent& m) { return IsNoteOn(m, 2); }), kBeatsLeft);
       }},
      // Move is refused while playing; one chosen before play ends with the
      // channel button pressed now, and the channel's notes are released.
      {"a pending move completed", [this] { clickTrack(kMoveButton); }, [this] { clickTrack(kFirstChannelButton + 5); },
       [this](const std::vector<Sent>& after) {
         EXPECT_EQ(settings(3, 1).xlate, 5);
         EXPECT_TRUE(ReleasedFirst(after, 1, 64));
         EXPECT_EQ(CountIf(after, [](const Sent& m) { return IsNoteOn(m, 1); }), 0u);
         EXPECT_EQ(CountIf(after, [](const Sent& m) { return IsNoteOn(m, 5) && m.data1 == 64; }), kBeatsLeft);
         EXPECT_EQ(CountIf(after, [](const Sent& m) { return m == Sent{0xC5, 41, 0}; }), 3u);
       }},
      {"reset of a re-mapped channel", [this] { settings(3, 1).xlate = 5; }, [this] { clickTrack(kResetButton); },
       [this](const std::vector<Sent>& after) {
         EXPECT_EQ(settings(3, 1).xlate, -1);
         EXPECT_TRUE(ReleasedFirst(after, 5, 64));
         EXPECT_EQ(CountIf(after, [](const Sent& m) { return IsNoteOn(m, 5); }), 0u);
         EXPECT_EQ(CountIf(after, [](const Sent& m) { return IsNoteOn(m, 1); }), kBeatsLeft);
       }},
      {"transposition step", [] {}, [this] { spinTrack(kTransposeSpin, SB_LINEUP, 2); },
       [this](const std::vector<Sent>& after) {
         EXPECT_EQ(settings(3, 1).transpose, 2);
         EXPECT_TRUE(ReleasedFirst(after, 1, 64));
         EXPECT_EQ(CountIf(after, [](const Sent& m) { return IsNoteOn(m, 1) && m.data1 == 66; }), kBeatsLeft);
         EXPECT_EQ(CountIf(after, [](const Sent& m) { return IsNoteOn(m, 1) && m.data1 == 64; }), 0u);
       }},
  };
  for (const Gesture& g : gestures) run(g);
}

TEST_F(TrackDialogPlayback, AChannelMovedWhilePausedPlaysOnItsNewChannel) {
  size_t mark = 0;
  then([&] { openWithSong(Song(kTracks)); });
  then([&] { showTrack(3); });
  then([&] { click(kPlayButton); });
  then([&] {
    testapi::advanceMilliseconds(kWhileSounding);
    clickTrack(kMoveButton);  // refused while playing
  });
  then([&] {
    EXPECT_EQ(app.moveMode, 0);
    click(kPlayButton);  // pause
  });
  then([&] { clickTrack(kMoveButton); });
  then([&] { clickTrack(kFirstChannelButton + 5); });
  then([&] {
    EXPECT_EQ(settings(3, 1).xlate, 5);
    mark = testing::sentMessages().size();
    click(kPlayButton);  // resume
  });
  then([&] { testing::playUntilStopped(kSongEnd); });
  then([&] {
    const std::vector<Sent> after = sentSince(mark);
    EXPECT_EQ(CountIf(after, [](const Sent& m) { return IsNoteOn(m, 1); }), 0u);
    EXPECT_EQ(CountIf(after, [](const Sent& m) { return IsNoteOn(m, 5) && m.data1 == 64; }), kBeatsLeft);
    EXPECT_TRUE(testing::everyNoteReleased(testing::sentMessages()));
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(TrackDialogPlayback, AnInstrumentChosenWhilePlayingIsSentAtOnceAndOverridesTheTrack) {
  size_t mark = 0;
  then([&] { openWithSong(Song(kTracks)); });
  then([&] { showTrack(3); });
  then([&] { clickTrack(kVoiceButton); });
  then([&] { click(kPlayButton); });
  then([&] {
    testapi::advanceMilliseconds(kWhileSounding);
    chooseVoiceItem(kGroupList, 2);
  });
  then([&] {
    mark = testing::sentMessages().size();
    chooseVoiceItem(kInstrumentList, 2);  // Rock Organ
  });
  then([&] {
    EXPECT_EQ(sentSince(mark), (std::vector<Sent>{{0xC1, 18, 0}}));
    EXPECT_EQ(settings(3, 1).voice, 18);
    EXPECT_EQ(settings(3, 1).override, 1);
    testing::playUntilStopped(kSongEnd);
  });
  then([&] {
    const std::vector<Sent> after = sentSince(mark);
    // The track's program changes at measures 2 to 4 go out as Rock Organ;
    // channel 2's stay its own.
    EXPECT_EQ(CountIf(after, [](const Sent& m) { return m == Sent{0xC1, 18, 0}; }), 4u);
    EXPECT_EQ(CountIf(after, [](const Sent& m) { return m.status == 0xC1 && m.data1 != 18; }), 0u);
    EXPECT_EQ(CountIf(after, [](const Sent& m) { return m == Sent{0xC2, 52, 0}; }), 3u);
    EXPECT_TRUE(testing::everyNoteReleased(testing::sentMessages()));
  });
  EXPECT_EQ(runProgram(), 0);
}

}  // namespace
}  // namespace vellato::testing
