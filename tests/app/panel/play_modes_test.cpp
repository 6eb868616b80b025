// The play modes of the panel's context menu, through the real program in
// virtual time: their items and check marks kept in the profile, Repeat Song,
// Repeat List, Shuffle, and a choice made while a song plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/panel/loop_command.h"
#include "app/panel/play_modes.h"
#include "app/playlist/play_list.h"
#include "app/playlist/play_list_file.h"
#include "app/resources/resources.h"
#include "app/support/program_fixture.h"
#include "platform/testing/test_api.h"
#include "platform/ui/dialog.h"
#include "platform/ui/input.h"
#include "platform/ui/window.h"
#include "platform/ui/window_model.h"

namespace vellato::testing {
namespace {

namespace input = platform::input;
using platform::MenuItem;
using platform::WindowModel;

// One measure of 4/4 at 120 beats a minute (2 s) with one note, known by its key.
Bytes Song(uint8_t key) {
  SmfBuilder smf(1, 96);
  smf.track().timeSignature(0, 4, 2).tempo(0, 500000).endOfTrack(4 * 96);
  smf.track().noteOn(0, 0, key, 100).noteOff(2 * 96, 0, key).endOfTrack();
  return smf.bytes();
}

class PlayModes : public ProgramTest {
 protected:
  // The item (one without text when the menu has none with that ID).
  static MenuItem item(UINT id) {
    for (const MenuItem& i : WindowModel::find(app.hPanel)->systemMenu()) {
      if (i.id == id && !i.separator) return i;
    }
    return MenuItem{};
  }
  static bool itemChecked(UINT id) { return item(id).checked; }
  static void pick(UINT id) { EXPECT_TRUE(input::systemMenuCommand(app.hPanel, id)) << id; }
  // The keys of the note-ons captured, in order.
  static std::vector<int> keysPlayed() {
    std::vector<int> keys;
    for (const Sent& m : sentOfKind(0x90)) keys.push_back(m.data1);
    return keys;
  }
  // Virtual time passes a quarter of a second a step, the program's loop
  // taking what each step posted (the end of a song, the next Play).
  void playFor(uint32_t ms) {
    for (uint32_t done = 0; done < ms; done += 250) then([] { testapi::advanceMilliseconds(250); });
  }
  void entries(int count) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i)
      paths.push_back(songFile("song" + std::to_string(i) + ".mid", Song(static_cast<uint8_t>(60 + i))));
    addEntries(paths);
  }
};

TEST_F(PlayModes, ItemsShowAndKeepTheirModes) {
  writeProfile("RepeatList", "1");
  then([this] {
    EXPECT_EQ(item(kRepeatSongCommand).text, "Repeat &Song");
    EXPECT_EQ(item(kRepeatListCommand).text, "Repeat &List");
    EXPECT_EQ(item(kShuffleCommand).text, "S&huffle");
    EXPECT_FALSE(itemChecked(kRepeatSongCommand));
    EXPECT_TRUE(itemChecked(kRepeatListCommand)) << "as the profile keeps it";
    EXPECT_FALSE(itemChecked(kShuffleCommand));
    pick(kRepeatListCommand);
    pick(kShuffleCommand);
  });
  then([this] {
    EXPECT_FALSE(itemChecked(kRepeatListCommand));
    EXPECT_TRUE(itemChecked(kShuffleCommand));
    EXPECT_EQ(profileValue("RepeatList"), "0");
    EXPECT_EQ(profileValue("Shuffle"), "1");
    EXPECT_EQ(app.shuffle, 1);
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(PlayModes, RepeatSongPlaysTheSongAgainAndSkipStillMovesOn) {
  then([this] {
    entries(2);
    pick(kRepeatSongCommand);
  });
  then([this] { click(kPlayButton); });
  playFor(2000 * 3 + 500);
  then([this] {
    EXPECT_EQ(keysPlayed(), (std::vector<int>{60, 60, 60, 60})) << "the first song, again and again";
    EXPECT_EQ(app.settingsEntry, 0);
    EXPECT_NE(_TestPlay(), 0);
    click(kSkipButton);
  });
  then([this] {
    EXPECT_EQ(app.settingsEntry, 1);
    EXPECT_NE(_TestPlay(), 0);
    click(kStopButton);
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(PlayModes, RepeatListPlaysOnFromTheFirstAfterTheLast) {
  then([this] {
    entries(3);
    pick(kRepeatListCommand);
  });
  then([this] { click(kPlayButton); });
  playFor(2000 * 5 + 500);
  then([this] {
    EXPECT_EQ(keysPlayed(), (std::vector<int>{60, 61, 62, 60, 61, 62}));
    EXPECT_NE(_TestPlay(), 0);
    click(kStopButton);
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(PlayModes, ShufflePlaysEachEntryOnceThenStopsOrGoesOnWithRepeatList) {
  then([this] {
    entries(6);
    pick(kShuffleCommand);
  });
  then([this] { click(kPlayButton); });
  playFor(2000 * 6 + 500);
  then([this] {
    std::vector<int> keys = keysPlayed();
    EXPECT_EQ(keys.front(), 60) << "from the entry the list stood on";
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<int>{60, 61, 62, 63, 64, 65})) << "each once";
    EXPECT_EQ(_TestPlay(), 0) << "the round over, the list stops";
    clearSent();
    pick(kRepeatListCommand);
    click(kPlayButton);
  });
  playFor(2000 * 8 + 500);
  then([this] {
    const std::vector<int> keys = keysPlayed();
    ASSERT_GE(keys.size(), 8u);
    std::vector<int> round(keys.begin(), keys.begin() + 6);
    std::sort(round.begin(), round.end());
    EXPECT_EQ(round, (std::vector<int>{60, 61, 62, 63, 64, 65})) << "a whole round";
    EXPECT_NE(keys[6], keys[5]) << "the next round opens with another entry";
    EXPECT_NE(_TestPlay(), 0);
    click(kStopButton);
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(PlayModes, AnEntryChosenWhileASongPlaysComesNextWhateverTheMode) {
  then([this] {
    entries(4);
    pick(kRepeatSongCommand);
    pick(kShuffleCommand);
  });
  then([this] { click(kPlayButton); });
  then([this] { EXPECT_TRUE(input::chooseItem(panelItem(kPlayList), 2)); });
  playFor(2000 + 500);
  then([this] {
    EXPECT_EQ(keysPlayed(), (std::vector<int>{60, 62}));
    EXPECT_EQ(app.settingsEntry, 2);
    click(kStopButton);
  });
  EXPECT_EQ(runProgram(), 0);
}

// Loop Measures…: the entry's loop set in its dialog (a wrong range said and
// kept open), played round, kept with the entry in a sequence file, cleared.
TEST_F(PlayModes, LoopMeasuresLoopsTheEntryAndIsKeptWithIt) {
  const std::string saved = scratch.file("loop.vlq");
  then([this] {
    // Two measures of 4/4 at 120 (2 s each), note 60 in the first, 62 in the second.
    SmfBuilder smf(1, 96);
    smf.track().timeSignature(0, 4, 2).tempo(0, 500000).endOfTrack(8 * 96);
    smf.track().noteOn(0, 0, 60, 100).noteOff(96, 0, 60).noteOn(288, 0, 62, 100).noteOff(96, 0, 62).endOfTrack();
    addEntries({songFile("two.mid", smf.bytes())});
  });
  then([this] {
    EXPECT_EQ(item(kLoopCommand).text, "Loop &Measures\xE2\x80\xA6");
    EXPECT_FALSE(itemChecked(kLoopCommand));
    pick(kLoopCommand);
  });
  then([this] {
    const HWND dialog = WindowModel::activeModalDialog();
    ASSERT_NE(dialog, 0);
    // The library counts 4 measures for a song that ends on the first tick of the third.
    EXPECT_EQ(text(GetDlgItem(dialog, kLoopSongLength)), "The song has 4 measures.");
    EXPECT_EQ(text(GetDlgItem(dialog, kLoopFromField)), "1");
    EXPECT_EQ(text(GetDlgItem(dialog, kLoopToField)), "4");
    SetDlgItemText(dialog, kLoopFromField, "2");
    SetDlgItemText(dialog, kLoopToField, "5");
    EXPECT_TRUE(input::click(GetDlgItem(dialog, IDOK)));
  });
  then([this] {
    // A measure past the song's end is refused in a message box over the dialog.
    const HWND box = WindowModel::activeModalDialog();
    ASSERT_NE(box, 0);
    EXPECT_TRUE(input::click(GetDlgItem(box, IDOK)));
  });
  then([this] {
    const HWND dialog = WindowModel::activeModalDialog();
    ASSERT_NE(dialog, 0);
    EXPECT_EQ(text(dialog), "Loop Measures");
    SetDlgItemText(dialog, kLoopToField, "2");
    clearLibraryCalls();
    EXPECT_TRUE(input::click(GetDlgItem(dialog, IDOK)));
  });
  then([this] {
    EXPECT_EQ(WindowModel::activeModalDialog(), 0);
    EXPECT_EQ(libraryCallsTo({"_SetLoop"}), (std::vector<std::string>{"_SetLoop(0, 0)", "_SetLoop(383, 767)"}));
    EXPECT_TRUE(itemChecked(kLoopCommand));
    click(kPlayButton);
  });
  playFor(2000 + 3 * 2000 + 500);
  then([this, saved] {
    EXPECT_EQ(keysPlayed(), (std::vector<int>{60, 62, 62, 62, 62})) << "measure 2, round and round";
    EXPECT_NE(_TestPlay(), 0);
    click(kStopButton);
    EXPECT_EQ(WriteSequenceFile(saved.c_str()), 1);
  });
  then([this, saved] {
    ClearPlayList();
    EXPECT_EQ(ReadSequenceFile(saved.c_str()), 1);
  });
  then([this] {
    EXPECT_TRUE(itemChecked(kLoopCommand)) << "the loop came back with the entry";
    const LockedEntry entry(0);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->loopFrom, 2);
    EXPECT_EQ(entry->loopTo, 2);
    pick(kLoopCommand);
  });
  then([this] {
    const HWND dialog = WindowModel::activeModalDialog();
    ASSERT_NE(dialog, 0);
    EXPECT_EQ(text(GetDlgItem(dialog, kLoopFromField)), "2");
    EXPECT_TRUE(input::click(GetDlgItem(dialog, kNoLoopButton)));
  });
  then([this] {
    EXPECT_FALSE(itemChecked(kLoopCommand));
    const LockedEntry entry(0);
    EXPECT_EQ(entry->loopTo, 0);
  });
  EXPECT_EQ(runProgram(), 0);
}

}  // namespace
}  // namespace vellato::testing
