// The channels window in the whole program, headless in virtual time: each
// row's instrument and meter from what the output sends, the Mute and Solo
// boxes acting through the library's channel mutes with the channel mode,
// the notes they silence released, and nothing watched once it is closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/panel/control_panel.h"
#include "app/records/channel_mutes.h"
#include "app/resources/resources.h"
#include "app/support/program_fixture.h"
#include "app/views/channel_meter.h"
#include "platform/midi/channel_activity.h"
#include "platform/testing/test_api.h"
#include "platform/ui/dialog.h"
#include "platform/ui/drawing.h"
#include "platform/ui/input.h"
#include "platform/ui/window.h"
#include "platform/ui/window_model.h"
#include "support/karaoke_song.h"

namespace vellato::testing {
namespace {

namespace input = platform::input;
using platform::DrawnItem;
using platform::WindowModel;

class ChannelsWindow : public ProgramTest {
 protected:
  static std::string instrument(int16_t row) {
    const WindowModel* m =
        WindowModel::find(GetDlgItem(app.hChannelsWnd, static_cast<int16_t>(kFirstChannelInstrument + row)));
    return m != nullptr ? m->text() : "<none>";
  }
  // The width of the meter's bar, 0 when it shows none.
  static int bar(int16_t row) {
    const WindowModel* m =
        WindowModel::find(GetDlgItem(app.hChannelsWnd, static_cast<int16_t>(kFirstChannelMeter + row)));
    if (m == nullptr || m->drawing().size() < 2) return 0;
    return m->drawing()[1].rect.right;
  }
  static void clickBox(int16_t id) { EXPECT_TRUE(input::click(GetDlgItem(app.hChannelsWnd, id))) << id; }
  // The channels of the note-ons captured since `from`.
  static std::set<int> struckChannels(size_t from) {
    std::set<int> channels;
    const std::vector<Sent> sent = sentMessages();
    for (size_t i = from; i < sent.size(); ++i) {
      if ((sent[i].status & 0xF0) == 0x90 && sent[i].data2 > 0) channels.insert(sent[i].status & 0x0F);
    }
    return channels;
  }
  void openPlaying() {
    then([this] {
      addEntries({songFile("little star.kar", karaokeSong(LyricStyle::KarFile))});
      EXPECT_TRUE(input::systemMenuCommand(app.hPanel, kChannelsCommand));
    });
    then([this] {
      ASSERT_NE(app.hChannelsWnd, 0);
      EXPECT_EQ(text(app.hChannelsWnd), "Channels");
      click(kPlayButton);
    });
  }
};

TEST_F(ChannelsWindow, ShowsTheInstrumentsAndMetersOfWhatSounds) {
  openPlaying();
  then([this] {
    // Before a note: the song's own programs, and no meter moves.
    EXPECT_EQ(instrument(0), "Flute");
    EXPECT_EQ(instrument(1), "Acoustic Bass");
    EXPECT_EQ(instrument(9), "Percussion");
    EXPECT_EQ(instrument(4), "");
    EXPECT_TRUE(midi::channelActivityWatched());
    // Into the second measure: the melody's first note has just struck.
    testapi::advanceMilliseconds(2000 + 40);
  });
  int melody = 0;
  then([&] {
    melody = bar(0);
    EXPECT_GT(melody, 0);
    EXPECT_GT(bar(9), 0);
    EXPECT_EQ(bar(4), 0) << "a channel that never sounds";
    // Between beats the meter falls.
    testapi::advanceMilliseconds(200);
  });
  then([&] {
    EXPECT_LT(bar(0), melody);
    EXPECT_GT(bar(0), 0);
    click(kStopButton);
    EXPECT_TRUE(input::close(app.hChannelsWnd));
  });
  then([] {
    EXPECT_EQ(app.hChannelsWnd, 0);
    EXPECT_FALSE(midi::channelActivityWatched()) << "closed, nothing is recorded";
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(ChannelsWindow, SoloAndMuteSilenceChannelsAndReleaseTheirNotes) {
  size_t from = 0;
  openPlaying();
  then([&] {
    testapi::advanceMilliseconds(2400);
    EXPECT_EQ(struckChannels(0), (std::set<int>{0, 1, 9}));
    // The bass alone: every other channel is muted and what sounds ends.
    from = sentMessages().size();
    clickBox(kFirstChannelSolo + 1);
  });
  then([&] {
    EXPECT_TRUE(checked(app.hChannelsWnd, kFirstChannelSolo + 1));
    EXPECT_EQ(app.channelsSoloed, 0x0002);
    EXPECT_TRUE(everyNoteReleased(sentMessages())) << "the solo released what sounded";
    from = sentMessages().size();
    testapi::advanceMilliseconds(4000);
  });
  then([&] {
    EXPECT_EQ(struckChannels(from), (std::set<int>{1}));
    // Solo off, drums muted: the melody and the bass.
    clickBox(kFirstChannelSolo + 1);
    clickBox(kFirstChannelMute + 9);
  });
  then([&] {
    from = sentMessages().size();
    testapi::advanceMilliseconds(4000);
  });
  then([&] {
    EXPECT_EQ(struckChannels(from), (std::set<int>{0, 1}));
    EXPECT_EQ(app.channelsMuted, 0x0200);
    EXPECT_TRUE(input::close(app.hChannelsWnd));
  });
  then([] { EXPECT_TRUE(input::systemMenuCommand(app.hPanel, kChannelsCommand)); });
  then([this] {
    EXPECT_TRUE(checked(app.hChannelsWnd, kFirstChannelMute + 9)) << "the boxes show the mutes in force";
    EXPECT_FALSE(checked(app.hChannelsWnd, kFirstChannelSolo + 1));
    click(kStopButton);
  });
  EXPECT_EQ(runProgram(), 0);
}

// Which channels sound: the mode's, less the muted, and while any solo is
// on, only the soloed.
TEST(ChannelMutes, ComposeTheModeTheMutesAndTheSolos) {
  struct Case {
    int16_t mode;
    uint16_t muted, soloed;
    uint16_t sounding;  // bit n: channel n sounds
  };
  const Case cases[] = {
      {kAllChannelsMode, 0, 0, 0xFFFF},      {kBaseMode, 0, 0, 0xF000},
      {kExtendedMode, 0, 0, 0x03FF},         {kAllChannelsMode, 0x0201, 0, 0xFDFE},
      {kAllChannelsMode, 0, 0x0006, 0x0006}, {kAllChannelsMode, 0x0004, 0x0006, 0x0002},  // a muted solo stays silent
      {kBaseMode, 0, 0x1001, 0x1000},  // a solo the mode leaves out stays silent
      {kExtendedMode, 0x0001, 0, 0x03FE},
  };
  for (const Case& c : cases) {
    uint16_t sounding = 0;
    for (int16_t ch = 0; ch < 16; ++ch) {
      if (ChannelSounds(c.mode, ch, c.muted, c.soloed)) sounding = static_cast<uint16_t>(sounding | (1u << ch));
    }
    EXPECT_EQ(sounding, c.sounding) << c.mode << " " << c.muted << " " << c.soloed;
  }
  EXPECT_FALSE(ChannelSounds(kAllChannelsMode, 16, 0, 0));
}

TEST(ChannelMeter, FallsFromTheVelocityToNothing) {
  EXPECT_EQ(MeterLevel(0, 0), 0);
  EXPECT_EQ(MeterLevel(100, 0), 100);
  EXPECT_EQ(MeterLevel(100, kMeterFallMs / 2), 50);
  EXPECT_EQ(MeterLevel(127, kMeterFallMs - 1), 0);
  EXPECT_EQ(MeterLevel(127, kMeterFallMs), 0);
  EXPECT_EQ(MeterLevel(100, 0xFFFFFFFFu), 0) << "a clock that went back reads as long ago";
}

}  // namespace
}  // namespace vellato::testing
