// The MIDI file chooser as the Open and Add button runs it: files added one
// at a time while it stays open, a sequence file read on the way, D&one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/playlist/file_choosers.h"
#include "app/playlist/play_list.h"
#include "app/resources/resources.h"
#include "app/support/program_fixture.h"
#include "platform/choosers/file_chooser.h"
#include "platform/memory/global_memory.h"
#include "platform/ui/dialog.h"
#include "platform/ui/frontend.h"
#include "platform/ui/input.h"
#include "platform/ui/window.h"
#include "platform/ui/window_model.h"
#include "support/chooser_folders.h"

namespace vellato::testing {
namespace {

namespace input = platform::input;
using platform::WindowModel;

class MidiFileChooser : public ProgramTest {
 protected:
  static HWND chooser() { return activeChooser(); }
  static HWND item(int16_t id) { return chooserItem(id); }
  static std::vector<std::string> itemsOf(int16_t id) { return itemTexts(item(id)); }
  // The name is captured by value because the step runs later, when runProgram drives the queued
  // steps, after the caller's argument may be gone.
  void enterName(const std::string& name) {
    then([name] { EXPECT_TRUE(confirmName(name)); });
  }
  void done() {
    // Leaving through the IDCANCEL button, captioned "D&one", ends the chooser; files confirmed
    // before it stay in the play list, as the first test shows.
    then([] { EXPECT_TRUE(input::click(item(IDCANCEL))); });
  }
  // The text of the message box the last gesture opened, answered.
  void answerBox(std::string& shown) {
    // The caller's string is captured by reference and filled only when this step runs, so it must
    // be a local of the test body that outlives runProgram.
    then([&shown] {
      platform::MessageBoxRecord box;
      ASSERT_TRUE(platform::answerMessageBox(box));
      shown = box.text;
    });
  }
};

TEST_F(MidiFileChooser, FilesConfirmedWhileItStaysOpenAreAddedInOrder) {
  const std::string a = songFile("a.mid", plainSong(2));
  const std::string b = songFile("b.mid", plainSong(2));
  then([&] { click(kOpenButton); });
  enterName("a.mid");
  enterName("b.mid");
  // Confirming a.mid a second time adds a second entry: neither the selected-file box nor the play
  // list merges duplicates.
  enterName("a.mid");
  then([&] {
    EXPECT_EQ(text(chooser()), "Select MIDI File(s) to Open");
    EXPECT_EQ(text(item(IDCANCEL)), "D&one");
    EXPECT_EQ(text(item(IDOK)), "&Add  >>");
    EXPECT_EQ(itemsOf(kSelectedFiles), (std::vector<std::string>{"a.mid", "b.mid", "a.mid"}));
    // A selection index of 2 means the last name confirmed is the one selected in the box.
    EXPECT_EQ(SendMessage(item(kSelectedFiles), LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(playListItems(), (std::vector<std::string>{a, b, a}));
    EXPECT_EQ(app.playListCount, 3);
    EXPECT_EQ(app.loadedChunks, 0) << "nothing is loaded while the chooser is open";
  });
  // Only Done loads the first entry, so loadedChunks goes from 0 to 3 and the panel takes the
  // captions and focus of a list that is not empty.
  done();
  then([&] {
    EXPECT_EQ(chooser(), 0);
    EXPECT_EQ(app.currentEntry, 0);
    EXPECT_EQ(app.loadedChunks, 3);
    EXPECT_EQ(text(app.hPanel), "Vellato - " + a);
    EXPECT_EQ(panelText(kOpenButton), "A&dd");
    EXPECT_EQ(panelText(kCloseButton), "C&lose");
    EXPECT_EQ(GetFocus(), panelItem(kPlayButton));
    EXPECT_TRUE(enabled(kPlayButton));
  });
  EXPECT_EQ(runProgram(), 0);
}

// The changes made to the loaded entry are saved back into it before the
// first entry of the whole list is loaded: nothing set is lost.
TEST_F(MidiFileChooser, ASequenceFileIsReadAndTheFirstEntryLoadedOnceTheChangesAreSavedBack) {
  const std::string x = songFile("x.mid", plainSong(2));
  const std::string a = songFile("a.mid", plainSong(2));
  const std::string b = songFile("b.mid", plainSong(3));
  // The key is spelled TransposE yet is read as -5 for a's entry, so keys match without regard to
  // case; b's section is a bare path line.
  scratch.write("LIST.VLQ", "[" + a + "]\r\nChunks=3\r\nTransposE=-5\r\n\r\n\r\n[" + b + "]\r\n");
  int16_t chosen = -1;
  then([&] {
    addEntries({x});
    // Three steps up put x's live transpose at 3, which must be saved back into entry 0 before it
    // is loaded again.
    holdArrow(kTransposeSpin, SB_LINEUP, 3);
  });
  // ChooseMidiFiles is called directly so its result can be checked: 1 here, where files were
  // added, 0 in the tests where none were.
  then([&] { chosen = ChooseMidiFiles(app.fileNameBuffer, app.hPanel); });
  enterName("LIST.VLQ");
  then([&] {
    // The box lists only the sequence file's own name, while its two songs land in the play list
    // behind x.
    EXPECT_EQ(itemsOf(kSelectedFiles), std::vector<std::string>{"LIST.VLQ"});
    EXPECT_EQ(playListItems(), (std::vector<std::string>{x, a, b}));
  });
  done();
  then([&] {
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(app.currentEntry, 0);
    EXPECT_EQ(app.settingsEntry, 0);
    EXPECT_EQ(LockedEntry(0)->savedFlag, 1) << "the live settings were saved back";
    EXPECT_EQ(LockedEntry(0)->savedTranspose, 3);
    EXPECT_EQ(_GetTranspose(), 3);
    EXPECT_EQ(LockedEntry(1)->savedFlag, 1);
    EXPECT_EQ(LockedEntry(1)->savedTranspose, -5);
    EXPECT_EQ(LockedEntry(2)->savedFlag, 1);
  });
  EXPECT_EQ(runProgram(), 0);
}

// Open into an empty list: the sequence file loads its first entry once,
// and that entry keeps what the file says even where the song has changed
// since (another number of tracks, so nothing of it is applied).
TEST_F(MidiFileChooser, ASequenceFileOpenedIntoAnEmptyListKeepsItsFirstEntrysSettings) {
  const std::string a = songFile("a.mid", plainSong(2));
  scratch.write("list.vlq", "[" + a + "]\r\nChunks=9\r\nTranspose=-5\r\n\r\n\r\n");
  then([&] { click(kOpenButton); });
  enterName("list.vlq");
  done();
  then([&] {
    EXPECT_EQ(playListItems(), std::vector<std::string>{a});
    EXPECT_EQ(app.settingsEntry, 0);
    // Chunks=9 does not match a.mid's chunk count, which is why the transpose is held in the entry
    // but not put in force.
    EXPECT_EQ(_GetTranspose(), 0) << "saved for another song: not applied";
    EXPECT_EQ(LockedEntry(0)->savedChunks, 9);
    EXPECT_EQ(LockedEntry(0)->savedTranspose, -5);
  });
  EXPECT_EQ(runProgram(), 0);
}

// With nothing chosen the chooser returns 0, and after opening it again from the panel the buttons
// keep the captions of an empty list.
TEST_F(MidiFileChooser, DoneBeforeAnyFileChangesNothing) {
  int16_t chosen = -1;
  then([&] { chosen = ChooseMidiFiles(app.fileNameBuffer, app.hPanel); });
  done();
  then([&] {
    EXPECT_EQ(chosen, 0);
    click(kOpenButton);
  });
  done();
  then([&] {
    EXPECT_EQ(app.playListCount, 0);
    EXPECT_EQ(panelText(kOpenButton), "&Open");
    EXPECT_EQ(panelText(kCloseButton), "&Exit");
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(MidiFileChooser, AMissingFileIsAnsweredWithAMessageAndTheChooserStaysOpen) {
  std::string shown;
  then([&] { click(kOpenButton); });
  enterName("nothere.mid");
  answerBox(shown);
  then([&] {
    // The message names the full path resolved in the scratch folder, not just the name as typed.
    EXPECT_NE(shown.find(scratch.file("nothere.mid")), std::string::npos) << shown;
    EXPECT_NE(shown.find("does not exist"), std::string::npos) << shown;
    EXPECT_NE(chooser(), 0);
    EXPECT_EQ(itemsOf(kSelectedFiles), std::vector<std::string>{});
  });
  done();
  then([&] { EXPECT_EQ(app.playListCount, 0); });
  EXPECT_EQ(runProgram(), 0);
}

// The .vlq and .txt files are written too, so the folder view below shows that it lists .mid in
// any case and .kar, but neither of those.
TEST_F(MidiFileChooser, AFolderTypedOpensItAndAPatternTypedFilters) {
  std::filesystem::create_directories(scratch.file("Songs"));
  for (const char* name : {"Songs/x.mid", "Songs/SONG.MID", "Songs/y.kar", "Songs/z.txt", "Songs/w.vlq"}) {
    songFile(name, plainSong(1));
  }
  then([&] { click(kOpenButton); });
  enterName("Songs");
  then([&] {
    EXPECT_NE(text(item(CHOOSER_FOLDER_TEXT)).find("Songs"), std::string::npos);
    EXPECT_EQ(itemsOf(CHOOSER_FILE_LIST), (std::vector<std::string>{"SONG.MID", "x.mid", "y.kar"}));
  });
  // A typed pattern replaces the filter instead of adding a file.
  enterName("*.kar");
  then([&] { EXPECT_EQ(itemsOf(CHOOSER_FILE_LIST), std::vector<std::string>{"y.kar"}); });
  // A plain name is resolved inside the folder the chooser now shows, so the entry's path ends in
  // Songs/y.kar.
  enterName("y.kar");
  done();
  then([&] { EXPECT_EQ(playListItems(), std::vector<std::string>{scratch.file("Songs/y.kar")}); });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(MidiFileChooser, AFileThePlayListCannotTakeIsNotListedNorCounted) {
  songFile("a.mid", plainSong(1));
  std::vector<HGLOBAL> taken;
  std::string shown;
  int16_t chosen = -1;
  then([&] {
    // 4-byte movable blocks are allocated until GlobalAlloc returns 0, leaving no memory for the
    // entry the next step tries to add.
    for (HGLOBAL block; (block = GlobalAlloc(GMEM_MOVEABLE, 4)) != 0;) taken.push_back(block);
    chosen = ChooseMidiFiles(app.fileNameBuffer, app.hPanel);
  });
  enterName("a.mid");
  answerBox(shown);
  then([&] {
    EXPECT_EQ(shown, scratch.file("a.mid") + "\nThis file was not added: no memory was left for it.");
    EXPECT_EQ(itemsOf(kSelectedFiles), std::vector<std::string>{});
    // The blocks are freed before Done, so the rest of the run has memory again.
    for (HGLOBAL block : taken) GlobalFree(block);
  });
  done();
  then([&] {
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(app.playListCount, 0);
  });
  EXPECT_EQ(runProgram(), 0);
}

}  // namespace
}  // namespace vellato::testing
