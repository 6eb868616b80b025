// The track control dialog through the real program, headless, in virtual
// time into the capture device: opening and closing with the panel, the
// overview and a track's rows, the spins at their bounds, Move, Reset and
// the test note.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/playlist/play_list_file.h"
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

using TrackDialog = DialogsTest;

// Tests queue steps with then() and call runProgram(), which must return 0. Each step drives the
// dialog through click, clickTrack, spinTrack and showTrack, then checks the app fields, the
// per-track settings(chunk, channel) and record(chunk), the dialog's texts and checks, and the
// library calls and messages captured. Row and Label add a channel from 0 to 15 to the first
// channel button or label id, so the sixteen rows use consecutive ids. TrackDialogEntries replays
// one fixed set of changes on a song and checks that they come back after another play-list entry
// is loaded or a sequence file is written and read.
int16_t Row(int16_t channel) { return static_cast<int16_t>(kFirstChannelButton + channel); }
int16_t Label(int16_t channel) { return static_cast<int16_t>(kFirstChannelLabel + channel); }

// The note-on messages captured (the test note is one), in order.
std::vector<Sent> NoteOns() {
  std::vector<Sent> notes;
  for (const Sent& m : testing::sentMessages()) {
    // Masking with 0xF0 drops the channel nibble, so 0x90 and 0x91 both count. A note-on with
    // velocity 0, which is how the second test press appears in the cases below, is kept as well.
    if ((m.status & 0xF0) == 0x90) notes.push_back(m);
  }
  return notes;
}

TEST_F(TrackDialog, OpensAtItsPlaceHidesWithThePanelAndEndsWithIt) {
  // The profile gives the place the dialog opens at. Moving the dialog writes the new place back,
  // and that is checked one step later.
  writeProfile("ChunkLeft", "120");
  writeProfile("ChunkTop", "80");
  HWND track = 0;
  HWND voice = 0;
  // The click runs in its own step, and the dialog it opens is only looked for in the next step.
  then([&] { click(kTracksButton); });
  then([&] {
    track = app.hTrackDlg;
    ASSERT_NE(track, 0);
    EXPECT_EQ(text(track), "Track Control");
    EXPECT_EQ(WindowModel::find(track)->rect().left, 120);
    EXPECT_EQ(WindowModel::find(track)->rect().top, 80);
    EXPECT_EQ(GetParent(track), app.hPanel);
    EXPECT_EQ(trackText(kTrackNumberField), "0");
    EXPECT_EQ(GetFocus(), GetDlgItem(track, kNoTrack));
    EXPECT_TRUE(input::move(track, 200, 150));
    // The voice dialog is opened as well, so the hide, restore and close steps below cover all
    // three windows.
    clickTrack(kVoiceButton);
  });
  then([&] {
    EXPECT_EQ(profileValue("ChunkLeft"), "200");
    EXPECT_EQ(profileValue("ChunkTop"), "150");
    voice = app.hVoiceDlg;
    ASSERT_NE(voice, 0);
    // Minimising the panel must hide the panel and both dialogs. They come back through
    // app.hRunningWnd, not through the panel.
    EXPECT_TRUE(input::minimize(app.hPanel));
  });
  then([&] {
    for (HWND dialog : {app.hPanel, track, voice}) EXPECT_FALSE(IsWindowVisible(dialog));
    EXPECT_TRUE(input::restore(app.hRunningWnd));
  });
  then([&] {
    for (HWND dialog : {app.hPanel, track, voice}) EXPECT_TRUE(IsWindowVisible(dialog));
    click(kTracksButton);  // brings the same dialog back
  });
  then([&] {
    EXPECT_EQ(app.hTrackDlg, track);
    // Closing the panel ends the program, so runProgram() returns. Both dialog handles must then
    // be 0 and their windows destroyed.
    EXPECT_TRUE(input::close(app.hPanel));
  });
  EXPECT_EQ(runProgram(), 0);
  EXPECT_EQ(app.hTrackDlg, 0);
  EXPECT_EQ(app.hVoiceDlg, 0);
  EXPECT_FALSE(IsWindow(track));
  EXPECT_FALSE(IsWindow(voice));
}

TEST_F(TrackDialog, TheOverviewShowsEveryOutputChannelWithTheLastTracksInstrument) {
  struct RowShown {
    int16_t channel;
    const char* label;
  };
  // Channel 0 in both tracks: the second track's Viola wins. Channel 3 has
  // no program: marked, unlabelled.
  const std::vector<RowShown> marked = {{0, "Viola"}, {3, ""}, {5, "Rock Organ"}};
  // Each inner brace is one track, and each triple starts with a channel and its program, where -1
  // means none. The first track becomes chunk 2, after the header (0) and the conductor track (1).
  then([&] { openWithSong(Song({{{0, 0, 60}, {3, -1, 50}}, {{0, 41, 64}, {5, 18, 67}}})); });
  then([&] {
    // Nothing is shown (chunk 0), so every row is disabled and only its check and label describe
    // the song. The detail fields stay empty.
    for (int16_t channel = 0; channel < 16; ++channel) {
      SCOPED_TRACE(channel);
      const auto row =
          std::find_if(marked.begin(), marked.end(), [&](const RowShown& r) { return r.channel == channel; });
      EXPECT_EQ(trackChecked(Row(channel)), row != marked.end());
      // A used channel with no program has an empty label here, unlike the "None" a shown track
      // gives it.
      EXPECT_EQ(trackText(Label(channel)), row != marked.end() ? row->label : "");
      EXPECT_FALSE(trackEnabled(Row(channel)));
    }
    EXPECT_EQ(trackText(kProgramNumber), "");
    EXPECT_EQ(trackText(kInstrumentName), "");
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(TrackDialog, TheTrackSpinStaysWithinTheSongsChunks) {
  struct Gesture {
    WORD code;
    int repeats;
    int16_t chunk;
  };
  // A header, the conductor track and one more: chunks 0 to 2.
  const std::vector<Gesture> gestures = {
      {SB_LINEUP, 1, 1}, {SB_LINEUP, 5, 2}, {SB_LINEDOWN, 1, 1}, {SB_LINEDOWN, 5, 0}};
  then([&] { openWithSong(Song({{{0, 0, 60}}})); });
  for (const Gesture& g : gestures) {
    // The lambdas hold g by reference into gestures, which lives until runProgram() has run them.
    then([&] { spinTrack(kTrackSpin, g.code, g.repeats); });
    then([&] {
      SCOPED_TRACE(g.chunk);
      EXPECT_EQ(app.currentChunk, g.chunk);
      EXPECT_EQ(trackText(kTrackNumberField), std::to_string(g.chunk));
    });
  }
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(TrackDialog, ATrackShowsItsChannelsInTheRowsTheyPlayOnAndSelectsTheFirst) {
  // One track with channel 3 on program 24 and channel 7 with no program.
  then([&] { openWithSong(Song({{{3, 24, 50}, {7, -1, 55}}})); });
  then([&] {
    ChannelSettings& s = settings(2, 3);
    // xlate 5 re-maps the track's channel 3 onto output channel 5, so that channel shows in row 5
    // and row 3 stays empty.
    s.xlate = 5;
    s.volume = 90;
    s.transpose = -2;
    s.mute = 1;
    record(2).chunkMute = 1;
    showTrack(2);
  });
  then([&] {
    // Only rows the track plays on are enabled: 5 (channel 3 moved there) and 7 (channel 7 kept in
    // place).
    for (int16_t row = 0; row < 16; ++row) EXPECT_EQ(trackEnabled(Row(row)), row == 5 || row == 7) << row;
    EXPECT_TRUE(trackChecked(Row(5)));
    EXPECT_FALSE(trackChecked(Row(3)));
    EXPECT_EQ(trackText(Label(5)), "Acoustic Guitar (nylon)");
    // A shown track labels a channel without program "None"; the overview leaves it blank.
    EXPECT_EQ(trackText(Label(7)), "None");
    EXPECT_EQ(trackText(Label(3)), "");
    // Channel 3 is the selected channel, shown in the detail fields.
    EXPECT_EQ(record(2).lastChannel, 3);
    EXPECT_EQ(app.testChannel, 3);
    EXPECT_EQ(trackText(kProgramNumber), "24");
    EXPECT_EQ(trackText(kInstrumentName), "Acoustic Guitar (nylon)");
    EXPECT_EQ(trackText(kChannelVolumeField), "90");
    EXPECT_EQ(trackText(kTransposeText), "-2");
    EXPECT_TRUE(trackChecked(kChannelMuteBox));
    EXPECT_TRUE(trackChecked(kTrackMuteBox));
    // Clicking row 7 selects channel 7, which has no program.
    clickTrack(Row(7));
  });
  then([&] {
    // A channel without program: no number, no name.
    EXPECT_EQ(record(2).lastChannel, 7);
    EXPECT_EQ(trackText(kProgramNumber), "");
    EXPECT_EQ(trackText(kInstrumentName), "");
    // A track without channels: sixteen disabled, empty rows.
    spinTrack(kTrackSpin, SB_LINEDOWN, 1);
  });
  // Down from chunk 2 reaches the conductor track, chunk 1, which has no channels.
  then([&] {
    for (int16_t row = 0; row < 16; ++row) {
      EXPECT_FALSE(trackEnabled(Row(row))) << row;
      EXPECT_EQ(trackText(Label(row)), "") << row;
    }
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(TrackDialog, VolumeAndTranspositionSpinsStopAtTheirBounds) {
  struct Gesture {
    int16_t spin;
    WORD code;
    int repeats;
    int16_t ChannelSettings::*field;
    int16_t value;
    int16_t shownIn;
    const char* shown;
    size_t allOffs;  // one at every step of the transposition
  };
  // The spins clamp: 40 ups stop volume at 127 and 200 downs stop it at 1. For transposition, 30
  // ups stop at 24, and the following 60 downs cover the 48 steps to -24 and then stop. Every
  // click still calls all-off, so 30 and 60 are counted even though only 24 and 48 of those clicks
  // change the value.
  const std::vector<Gesture> gestures = {
      {kChannelVolumeSpin, SB_LINEUP, 40, &ChannelSettings::volume, 127, kChannelVolumeField, "127", 0},
      {kChannelVolumeSpin, SB_LINEDOWN, 200, &ChannelSettings::volume, 1, kChannelVolumeField, "1", 0},
      {kTransposeSpin, SB_LINEUP, 30, &ChannelSettings::transpose, 24, kTransposeText, "24", 30},
      {kTransposeSpin, SB_LINEDOWN, 60, &ChannelSettings::transpose, -24, kTransposeText, "-24", 60},
  };
  then([&] { openWithSong(Song({{{0, 0, 60}}})); });
  then([&] { showTrack(2); });
  for (const Gesture& g : gestures) {
    then([&] {
      // Clearing the calls makes allOffCalls() count this gesture alone.
      clearLibraryCalls();
      spinTrack(g.spin, g.code, g.repeats);
    });
    then([&] {
      SCOPED_TRACE(g.shown);
      // The member pointer picks volume or transpose of chunk 2's channel 0.
      EXPECT_EQ(settings(2, 0).*g.field, g.value);
      EXPECT_EQ(trackText(g.shownIn), g.shown);
      EXPECT_EQ(allOffCalls(), g.allOffs);
    });
  }
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(TrackDialog, MoveThenAnUnusedChannelRemapsTheSelectedChannel) {
  // Channels 0 and 2 are used; showing the track selects channel 0.
  then([&] { openWithSong(Song({{{0, 0, 60}, {2, 41, 64}}})); });
  then([&] { showTrack(2); });
  then([&] {
    ASSERT_EQ(record(2).lastChannel, 0);
    clickTrack(kMoveButton);
  });
  then([&] {
    EXPECT_EQ(app.moveMode, 1);
    // In move mode only the rows the track does not use are enabled, which here is every row but 0
    // and 2.
    for (int16_t row = 0; row < 16; ++row) EXPECT_EQ(trackEnabled(Row(row)), row != 0 && row != 2) << row;
    // Picking unused row 5 re-maps the selected channel 0 onto output 5 and ends move mode.
    clickTrack(Row(5));
  });
  then([&] {
    EXPECT_EQ(settings(2, 0).xlate, 5);
    EXPECT_EQ(app.moveMode, 0);
    // Channel 5 is now the selected channel, and the track does not use it.
    EXPECT_EQ(record(2).lastChannel, 5);
    EXPECT_EQ(trackText(kInstrumentName), "");
    clickTrack(Row(5));  // still channel 5, not the re-mapped channel 0
  });
  then([&] {
    EXPECT_EQ(record(2).lastChannel, 5);
    // Outside move mode, row 5 selects the track's own channel 5, whose xlate stays -1.
    EXPECT_EQ(settings(2, 5).xlate, -1);
    // Two steps down from chunk 2 reach chunk 0, the overview.
    spinTrack(kTrackSpin, SB_LINEDOWN, 2);
  });
  then([&] {
    // The overview shows channel 0 on output channel 5.
    EXPECT_TRUE(trackChecked(Row(5)));
    EXPECT_FALSE(trackChecked(Row(0)));
    EXPECT_EQ(trackText(Label(5)), "Acoustic Grand Piano");
    // Showing the track again selects channel 0, which is now drawn in row 5.
    showTrack(2);
  });
  then([&] {
    EXPECT_TRUE(trackEnabled(Row(5)));
    EXPECT_TRUE(trackChecked(Row(5)));
    EXPECT_EQ(record(2).lastChannel, 0);
    // Move while a song plays is ignored.
    click(kPlayButton);
  });
  // The Move click is its own step after Play has taken effect.
  then([&] { clickTrack(kMoveButton); });
  then([&] {
    EXPECT_EQ(app.moveMode, 0);
    // Row 1 is unused but stays disabled, because move mode never began.
    EXPECT_FALSE(trackEnabled(Row(1)));
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(TrackDialog, AMoveLeftPendingEndsWhenAnotherTrackIsShown) {
  then([&] { openWithSong(Song({{{0, 0, 60}}, {{3, 5, 50}}})); });
  then([&] { showTrack(2); });
  then([&] { clickTrack(kMoveButton); });
  // One step up shows chunk 3, the second track, while Move is still pending.
  then([&] { spinTrack(kTrackSpin, SB_LINEUP, 1); });
  then([&] {
    // Showing track 3 selects its channel 3; nothing of either track is re-mapped.
    EXPECT_EQ(app.moveMode, 0);
    EXPECT_EQ(record(3).lastChannel, 3);
    for (int16_t chunk : {int16_t{2}, int16_t{3}}) {
      for (int16_t channel = 0; channel < 16; ++channel) EXPECT_EQ(settings(chunk, channel).xlate, -1) << channel;
    }
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(TrackDialog, ResetClearsOverrideAndRemappingAndRedrawsNothing) {
  size_t sent = 0;
  then([&] { openWithSong(Song({{{0, 0, 60}}})); });
  then([&] {
    // voice 41 with override shows Viola, and xlate 5 puts it in row 5.
    ChannelSettings& s = settings(2, 0);
    s.voice = 41;
    s.override = 1;
    s.xlate = 5;
    showTrack(2);
  });
  then([&] {
    ASSERT_EQ(trackText(Label(5)), "Viola");
    clearLibraryCalls();
    sent = testing::sentMessages().size();
    clickTrack(kResetButton);
  });
  // Reset clears override and xlate but keeps voice. The row keeps its old label and check because
  // nothing is redrawn, and no library call or message goes out.
  then([&] {
    const ChannelSettings& s = settings(2, 0);
    EXPECT_EQ(s.override, 0);
    EXPECT_EQ(s.xlate, -1);
    EXPECT_EQ(s.voice, 41);
    EXPECT_EQ(trackText(Label(5)), "Viola");
    EXPECT_TRUE(trackChecked(Row(5)));
    EXPECT_EQ(libraryCalls(), std::vector<std::string>{});
    EXPECT_EQ(testing::sentMessages().size(), sent);
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(TrackDialog, TheSecondTestPressEndsTheNoteTheFirstSounded) {
  struct Case {
    const char* name;
    std::vector<std::function<void()>> steps;  // after the song is loaded and the dialog opened
    std::vector<Sent> notes;
  };
  // The steps capture this so they can call the fixture's helpers when runProgram() runs them.
  auto test = [this] { clickTrack(kTestButton); };
  auto show = [this] { showTrack(2); };
  // Channel 0 (selected when the track is shown) and channel 2.
  const testing::Bytes song = Song({{{0, 0, 60}, {2, 0, 64}}});
  // The second note-on, with velocity 0, must repeat the first one's status and note even if the
  // channel or transposition changed in between. With no track shown the note goes on status 0x91;
  // once the track is shown, its channel 0 gives 0x90. Transposing down 5 moves 60 to 55, and -7
  // without a song gives 53. A transposition of 100 sounds nothing at all.
  const std::vector<Case> cases = {
      {"twice, no track shown: channel 1 as at start", {test, test}, {{0x91, 60, 64}, {0x91, 60, 0}}},
      {"transposition changed between",
       {show, test, [this] { spinTrack(kTransposeSpin, SB_LINEUP, 3); }, test},
       {{0x90, 60, 64}, {0x90, 60, 0}}},
      {"channel changed between", {show, test, [this] { clickTrack(Row(2)); }, test}, {{0x90, 60, 64}, {0x90, 60, 0}}},
      {"after the no-track command: channel 1 (number 0)",
       {show, [this] { spinTrack(kTrackSpin, SB_LINEDOWN, 2); }, test, test},
       {{0x90, 60, 64}, {0x90, 60, 0}}},
      {"the transposition moves the note",
       {show, [this] { spinTrack(kTransposeSpin, SB_LINEDOWN, 5); }, test, test},
       {{0x90, 55, 64}, {0x90, 55, 0}}},
      {"closing the dialog ends it", {test, [this] { clickTrack(kCloseButton); }}, {{0x91, 60, 64}, {0x91, 60, 0}}},
      {"the window manager's close (title bar, Alt+F4) ends it",
       {test, [] { EXPECT_TRUE(input::close(app.hTrackDlg)); }, [] { EXPECT_EQ(app.hTrackDlg, 0); }},
       {{0x91, 60, 64}, {0x91, 60, 0}}},
      {"closing the program ends it", {test}, {{0x91, 60, 64}, {0x91, 60, 0}}},
      {"a note off the keyboard is not sounded", {[this] { settings(2, 0).transpose = 100; }, show, test}, {}},
      {"without a song the transposition shown is used",
       {[this] { settings(2, 0).transpose = -7; }, show, [this] { click(kCloseButton); }, test, test},
       {{0x90, 53, 64}, {0x90, 53, 0}}},
  };
  for (const Case& c : cases) {
    // Every case clears the captured messages, reloads the song and runs its own program, so cases
    // share no state.
    then([&] {
      testing::clearSent();
      openWithSong(song);
    });
    for (const auto& step : c.steps) then(step);
    EXPECT_EQ(runProgram(), 0);
    EXPECT_EQ(NoteOns(), c.notes) << c.name;
    // Every way the note ends must also clear the program's record of a sounding test note.
    EXPECT_EQ(app.testNoteOn, 0) << c.name;
  }
}

// The dialogs' changes to a song go with its play-list entry: into the
// entry when another one is loaded, into the sequence file when one is
// written, and back into the library when the song is loaded again.
class TrackDialogEntries : public DialogsTest {
 protected:
  // Song A plays channel 0 on program 0; song B plays channel 4 on program 10, which the dialog
  // labels Music Box.
  const testing::Bytes songA = Song({{{0, 0, 60}}});
  const testing::Bytes songB = Song({{{4, 10, 62}}});

  // Channel 0 of A's first track: muted, volume 90, transposed by 2, Viola
  // chosen, moved to output channel 5.
  void changeChannelOfA() {
    then([&] { showTrack(2); });
    then([&] {
      clickTrack(kChannelMuteBox);
      // Ten steps down reach the 90 that expectChangesOfA checks, and two steps up give a
      // transposition of 2.
      spinTrack(kChannelVolumeSpin, SB_LINEDOWN, 10);
      spinTrack(kTransposeSpin, SB_LINEUP, 2);
      clickTrack(kVoiceButton);
    });
    // Group 5, item 1 is Viola, program 41.
    then([&] { chooseVoiceItem(kGroupList, 5); });
    then([&] { chooseVoiceItem(kInstrumentList, 1); });
    // Move, then row 5, re-maps channel 0 onto output channel 5.
    then([&] { clickTrack(kMoveButton); });
    then([&] { clickTrack(Row(5)); });
  }

  void expectChangesOfA() {
    // Checked after A is loaded again, when the dialog is back on chunk 0.
    const ChannelSettings& s = settings(2, 0);
    EXPECT_EQ(s.used, 1);
    EXPECT_EQ(s.mute, 1);
    EXPECT_EQ(s.volume, 90);
    EXPECT_EQ(s.transpose, 2);
    EXPECT_EQ(s.voice, 41);
    EXPECT_EQ(s.override, 1);
    EXPECT_EQ(s.xlate, 5);
    // The dialog shows the song loaded: channel 0 on output channel 5.
    EXPECT_EQ(app.currentChunk, 0);
    EXPECT_TRUE(trackChecked(Row(5)));
    EXPECT_FALSE(trackChecked(Row(0)));
    EXPECT_EQ(trackText(Label(5)), "Viola");
  }
};

TEST_F(TrackDialogEntries, ChangesSurviveAToBAndBackToA) {
  then([&] {
    addEntries({songFile("a.mid", songA), songFile("b.mid", songB)});
    click(kTracksButton);
  });
  changeChannelOfA();
  then([&] {
    ASSERT_EQ(settings(2, 0).xlate, 5);
    // Choosing entry 1 loads B, and A's changes go into A's entry.
    EXPECT_TRUE(input::chooseItem(panelItem(kPlayList), 1));
  });
  then([&] {
    ASSERT_EQ(app.currentEntry, 1);
    EXPECT_TRUE(trackChecked(Row(4)));
    EXPECT_EQ(trackText(Label(4)), "Music Box");
    EXPECT_FALSE(trackChecked(Row(5)));
    clearLibraryCalls();
    EXPECT_TRUE(input::chooseItem(panelItem(kPlayList), 0));
  });
  then([&] {
    ASSERT_EQ(app.currentEntry, 0);
    expectChangesOfA();
    // Loading A again sends its stored Viola to the library once, on the re-mapped output channel:
    // _SetVoice(5, 41).
    EXPECT_EQ(libraryCallsTo({"_SetVoice"}), std::vector<std::string>{"_SetVoice(5, 41)"});
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(TrackDialogEntries, ChangesSurviveASequenceFile) {
  const std::string sequence = scratch.file("set.vlq");
  then([&] {
    addEntries({songFile("a.mid", songA)});
    click(kTracksButton);
  });
  changeChannelOfA();
  then([&] {
    ASSERT_EQ(WriteSequenceFile(sequence.c_str()), 1);
    click(kCloseButton);  // the panel's: the play list is emptied
  });
  then([&] {
    ASSERT_EQ(app.playListCount, 0);
    // The list is empty here, so the changes checked next can only come from the file.
    ASSERT_EQ(ReadSequenceFile(sequence.c_str()), 1);
  });
  then([&] { expectChangesOfA(); });
  EXPECT_EQ(runProgram(), 0);
}

}  // namespace
}  // namespace vellato::testing
