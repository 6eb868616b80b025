// The voice selection dialog through the real program, headless, into the
// capture device: its lists, the program it gives the track dialog's
// selected channel, and how it follows the track dialog.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/resources/resources.h"
#include "app/support/dialogs_fixture.h"
#include "platform/ui/dialog.h"
#include "platform/ui/input.h"
#include "platform/ui/window.h"
#include "platform/ui/window_model.h"

namespace vellato::testing {
namespace {

namespace input = platform::input;
using platform::WindowModel;
using testing::Sent;

using VoiceDialog = DialogsTest;

// Each test opens the voice dialog from the track dialog's Voice button, picks items with
// chooseVoiceItem, and reads back selections, items and texts with voiceSelection, voiceItems and
// voiceText. Those are compared with the track dialog's fields, the settings of chunk 2 and the
// library calls and messages captured. A chosen instrument becomes the selected channel's program
// and is sent on that channel's output, which is its xlate when set. Without a song only the
// dialog's own text changes. Close on the track dialog, by button or by the window manager, also
// closes the voice dialog.
constexpr int16_t kOrgan = 2;
// Also index 2, but in the Organ group's instrument list: Rock Organ, program 18 as checked below.
constexpr int16_t kRockOrgan = 2;  // item of the group

TEST_F(VoiceDialog, OpensAtItsPlaceWithTheGroupsInOrderAndNothingChosen) {
  // The profile gives the place the dialog opens at; the move below writes the new place back.
  writeProfile("InstrumentLeft", "300");
  writeProfile("InstrumentTop", "40");
  then([&] { openWithSong(Song({{{0, 41, 60}}})); });
  then([&] { clickTrack(kVoiceButton); });
  then([&] {
    ASSERT_NE(app.hVoiceDlg, 0);
    EXPECT_EQ(text(app.hVoiceDlg), "Voice Selection");
    EXPECT_EQ(WindowModel::find(app.hVoiceDlg)->rect().left, 300);
    EXPECT_EQ(WindowModel::find(app.hVoiceDlg)->rect().top, 40);
    EXPECT_EQ(voiceItems(kGroupList),
              (std::vector<std::string>{"Piano", "Chromatic Percussion", "Organ", "Guitar", "Bass", "Strings",
                                        "Ensemble", "Brass", "Reed", "Pipe", "Synth Lead", "Synth Pad", "Synth Effects",
                                        "Ethnic", "Percussive", "Sound Effects"}));
    // Nothing is chosen while no track is shown, and the instrument list stays empty until a group
    // is picked.
    EXPECT_EQ(voiceSelection(kGroupList), -1);
    EXPECT_EQ(voiceItems(kInstrumentList), std::vector<std::string>{});
    EXPECT_TRUE(input::move(app.hVoiceDlg, 310, 60));
    chooseVoiceItem(kGroupList, kOrgan);
  });
  then([&] {
    EXPECT_EQ(profileValue("InstrumentLeft"), "310");
    EXPECT_EQ(profileValue("InstrumentTop"), "60");
    EXPECT_EQ(voiceItems(kInstrumentList),
              (std::vector<std::string>{"Hammond Organ", "Percussive Organ", "Rock Organ", "Church Organ", "Reed Organ",
                                        "Accordian", "Harmonica", "Tango Accordian"}));
    EXPECT_EQ(voiceSelection(kInstrumentList), -1);
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(VoiceDialog, RockOrganBecomesTheSelectedChannelsProgramAndIsSentOnItsOutputChannel) {
  struct Case {
    int16_t xlate;
    int16_t out;
  };
  // With xlate -1 the output is the channel itself, 3; with xlate 5 it is 5.
  for (const Case c : {Case{-1, 3}, Case{5, 5}}) {
    SCOPED_TRACE(c.out);
    size_t sent = 0;
    then([&] { openWithSong(Song({{{3, 0, 50}}})); });
    then([&] {
      settings(2, 3).xlate = c.xlate;
      showTrack(2);
    });
    then([&] { clickTrack(kVoiceButton); });
    then([&] { chooseVoiceItem(kGroupList, kOrgan); });
    then([&] {
      clearLibraryCalls();
      // The count taken here lets sentSince() return only the messages the choice causes.
      sent = testing::sentMessages().size();
      chooseVoiceItem(kInstrumentList, kRockOrgan);
    });
    then([&] {
      const ChannelSettings& s = settings(2, 3);
      EXPECT_EQ(s.voice, 18);
      EXPECT_EQ(s.override, 1);
      EXPECT_EQ(voiceText(kCurrentVoice), "Rock Organ");
      EXPECT_EQ(trackText(kInstrumentName), "Rock Organ");
      EXPECT_EQ(trackText(kProgramNumber), "18");
      EXPECT_EQ(trackText(static_cast<int16_t>(kFirstChannelLabel + c.out)), "Rock Organ");
      EXPECT_EQ(libraryCallsTo({"_SetVoice"}),
                std::vector<std::string>{"_SetVoice(" + std::to_string(c.out) + ", 18)"});
      // A program change is status 0xC0 plus the output channel, e.g. 0xC5 with 18 when xlate is
      // 5.
      EXPECT_EQ(sentSince(sent), (std::vector<Sent>{{static_cast<uint8_t>(0xC0 + c.out), 18, 0}}));
    });
    EXPECT_EQ(runProgram(), 0);
  }
}

TEST_F(VoiceDialog, FollowsTheChannelTheTrackDialogShows) {
  struct Shown {
    const char* name;
    std::function<void()> step;
    int16_t group;
    int16_t item;
    const char* current;
  };
  // Channel 0 plays Viola (41), channel 1 has no program, channel 2 plays Violin (40).
  const std::vector<Shown> shown = {
      {"opening shows nothing yet", [] {}, -1, -1, ""},
      {"a track: its first channel", [this] { showTrack(2); }, 5, 1, "Viola"},
      {"a channel without program", [this] { clickTrack(kFirstChannelButton + 1); }, 0, -1, ""},
      {"back to Viola", [this] { clickTrack(kFirstChannelButton + 0); }, 5, 1, "Viola"},
      {"Violin, in the group already shown", [this] { clickTrack(kFirstChannelButton + 2); }, 5, 0, "Violin"},
      {"the overview", [this] { spinTrack(kTrackSpin, SB_LINEDOWN, 2); }, 0, -1, ""},
  };
  then([&] { openWithSong(Song({{{0, 41, 60}, {1, -1, 62}, {2, 40, 64}}})); });
  then([&] { clickTrack(kVoiceButton); });
  // Each step is followed by a check of the dialog state that step must leave.
  for (const Shown& s : shown) {
    then(s.step);
    then([&] {
      SCOPED_TRACE(s.name);
      EXPECT_EQ(voiceSelection(kGroupList), s.group);
      EXPECT_EQ(voiceSelection(kInstrumentList), s.item);
      EXPECT_EQ(voiceText(kCurrentVoice), s.current);
    });
  }
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(VoiceDialog, AProgramOfTheGroupShownOnlyMovesTheSelection) {
  then([&] { openWithSong(Song({{{0, 41, 60}, {2, 40, 64}}})); });
  then([&] { clickTrack(kVoiceButton); });
  then([&] { showTrack(2); });
  then([&] {
    ASSERT_EQ(voiceSelection(kGroupList), 5);
    // A mark that a list built anew would not carry.
    SendDlgItemMessage(app.hVoiceDlg, kInstrumentList, LB_SETITEMDATA, 7, 77);
    clickTrack(kFirstChannelButton + 2);
  });
  then([&] {
    // Violin is item 0 of the group already shown, so only the selection moves and the mark set on
    // entry 7 survives.
    EXPECT_EQ(voiceSelection(kInstrumentList), 0);
    EXPECT_EQ(SendDlgItemMessage(app.hVoiceDlg, kInstrumentList, LB_GETITEMDATA, 7, 0), 77);
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(VoiceDialog, WithoutASongOnlyTheCurrentTextChanges) {
  std::string programNumber;
  then([&] { click(kTracksButton); });
  then([&] { clickTrack(kVoiceButton); });
  then([&] { chooseVoiceItem(kGroupList, kOrgan); });
  then([&] {
    clearLibraryCalls();
    testing::clearSent();
    // The track dialog's program number is saved so the check can show the choice left it as it
    // was.
    programNumber = trackText(kProgramNumber);
    chooseVoiceItem(kInstrumentList, kRockOrgan);
  });
  then([&] {
    EXPECT_EQ(voiceText(kCurrentVoice), "Rock Organ");
    EXPECT_EQ(trackText(kProgramNumber), programNumber);
    EXPECT_EQ(libraryCallsTo({"_SetVoice"}), std::vector<std::string>{});
    EXPECT_EQ(testing::sentMessages(), std::vector<Sent>{});
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(VoiceDialog, ClosesByItselfAndWithTheTrackDialog) {
  HWND first = 0;
  then([&] { click(kTracksButton); });
  then([&] { clickTrack(kVoiceButton); });
  then([&] {
    first = app.hVoiceDlg;
    // The voice dialog's own Close removes it alone and leaves the track dialog open.
    EXPECT_TRUE(input::click(GetDlgItem(app.hVoiceDlg, kCloseButton)));
  });
  then([&] {
    EXPECT_EQ(app.hVoiceDlg, 0);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_NE(app.hTrackDlg, 0);
    clickTrack(kVoiceButton);
  });
  then([&] {
    first = app.hVoiceDlg;
    EXPECT_NE(first, 0);
    // The track dialog's Close also destroys the voice dialog opened from it.
    clickTrack(kCloseButton);
  });
  then([&] {
    EXPECT_EQ(app.hTrackDlg, 0);
    EXPECT_EQ(app.hVoiceDlg, 0);
    EXPECT_FALSE(IsWindow(first));
  });
  EXPECT_EQ(runProgram(), 0);
}

// The window manager's close (the title bar's button, Alt+F4) is each
// dialog's Close: the voice selection's alone, the track control's both.
TEST_F(VoiceDialog, TheWindowManagersCloseIsClose) {
  HWND voice = 0;
  then([&] { click(kTracksButton); });
  then([&] { clickTrack(kVoiceButton); });
  then([&] { EXPECT_TRUE(input::close(app.hVoiceDlg)); });
  then([&] {
    EXPECT_EQ(app.hVoiceDlg, 0);
    EXPECT_NE(app.hTrackDlg, 0);
    clickTrack(kVoiceButton);
  });
  then([&] {
    voice = app.hVoiceDlg;
    // The window manager's close of the track dialog takes the voice dialog with it, but the panel
    // stays.
    EXPECT_TRUE(input::close(app.hTrackDlg));
  });
  then([&] {
    EXPECT_EQ(app.hTrackDlg, 0);
    EXPECT_EQ(app.hVoiceDlg, 0);
    EXPECT_FALSE(IsWindow(voice));
    EXPECT_NE(app.hPanel, 0) << "the program goes on";
  });
  EXPECT_EQ(runProgram(), 0);
}

}  // namespace
}  // namespace vellato::testing
