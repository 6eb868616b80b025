// The play list through the real program: each entry keeps its settings when
// the user moves away and back, a new entry plays on with the library's
// settings, the Lock box, saved values the library cannot play, the
// ".mid" retry, and a play list saved to a sequence file and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/panel/config_dialog.h"
#include "app/playlist/entry_settings.h"
#include "app/playlist/play_list.h"
#include "app/playlist/play_list_file.h"
#include "app/records/channel_mutes.h"
#include "app/resources/resources.h"
#include "app/support/program_fixture.h"
#include "platform/memory/global_memory.h"
#include "platform/ui/dialog.h"
#include "platform/ui/input.h"
#include "platform/ui/window.h"
#include "platform/ui/window_model.h"
#include "support/playback_session.h"

namespace vellato::testing {
namespace {

namespace input = platform::input;
using platform::WindowModel;
using testing::Sent;

using PlayList = ProgramTest;

// A conductor track and one track of notes on channels 0 and 9.
testing::Bytes TwoChannelSong(uint8_t key) {
  // The note track becomes chunk 2 of chunkTableCopy, which is how the tests below reach its
  // channels 0 and 9; the key differs per song.
  testing::SmfBuilder smf(1, 96);
  smf.track().timeSignature(0, 4, 2).tempo(0, 500000).endOfTrack(4 * 96);
  smf.track().noteOn(0, 0, key, 100).noteOn(0, 9, 36, 100).noteOff(96, 0, key).noteOff(0, 9, 36).endOfTrack();
  return smf.bytes();
}

EntrySettings SettingsOf(int16_t entry) {
  // An entry that fails to lock yields default-initialized EntrySettings, so comparisons see
  // zeroes rather than stale data.
  const LockedEntry locked(entry);
  return locked ? *locked : EntrySettings{};
}

// The reference points into the live chunk table copy, so a test changes what the loaded song
// plays without panel gestures; chunk must be one the loaded song has.
ChannelSettings& Channel(int16_t chunk, int16_t channel) { return app.chunkTableCopy[chunk]->channels[channel]; }

TEST_F(PlayList, ASongLeftAndLoadedAgainComesBackWithItsSettings) {
  then([&] {
    addEntries({songFile("a.mid", TwoChannelSong(60)), songFile("b.mid", TwoChannelSong(62))});
    // Two steps take the percentage from 100 to 120 and ten steps take the volume from 100 to 90,
    // as the checks on B show.
    holdArrow(kTempoPercentSpin, SB_LINEUP, 2);
    holdArrow(kTransposeSpin, SB_LINEUP, 3);
    holdArrow(kVolumeSpin, SB_LINEDOWN, 10);
  });
  then([&] {
    _SetConfigMode(113);
    _SetAbsVolume(1);
    // Per-channel changes to A's note track only; B must come up with its tracks as read, volume
    // 100 and voice -1.
    Channel(2, 0).volume = 50;
    Channel(2, 0).voice = 5;
    Channel(2, 9).transpose = -4;
    EXPECT_TRUE(input::chooseItem(panelItem(kPlayList), 1));
  });
  then([&] {
    // B is new: it plays on with what A left in force, its tracks as read.
    EXPECT_EQ(app.currentEntry, 1);
    EXPECT_EQ(_GetTempoPercent(), 120);
    EXPECT_EQ(_GetTranspose(), 3);
    EXPECT_EQ(app.panelVolume, 90);
    EXPECT_EQ(_GetConfigMode(), 113);
    EXPECT_EQ(panelText(kTransposeText), "3");
    EXPECT_EQ(Channel(2, 0).volume, 100);
    EXPECT_EQ(Channel(2, 0).voice, -1);
    // B's own changes, which must not leak into A when A is loaded again.
    holdArrow(kTransposeSpin, SB_LINEDOWN, 5);
    holdArrow(kTempoPercentSpin, SB_LINEDOWN, 5);
    holdArrow(kVolumeSpin, SB_LINEUP, 20);
  });
  then([&] {
    _SetConfigMode(114);
    _SetAbsVolume(0);
    // Cleared so the program changes checked below are only those sent by loading A again.
    testing::clearSent();
    EXPECT_TRUE(input::chooseItem(panelItem(kPlayList), 0));
  });
  then([&] {
    EXPECT_EQ(_GetTempoPercent(), 120);
    EXPECT_EQ(_GetTranspose(), 3);
    EXPECT_EQ(app.panelVolume, 90);
    EXPECT_EQ(_GetConfigMode(), 113);
    EXPECT_EQ(_GetAbsVolume(), 1);
    EXPECT_EQ(Channel(2, 0).volume, 50);
    EXPECT_EQ(Channel(2, 0).voice, 5);
    EXPECT_EQ(Channel(2, 9).transpose, -4);
    EXPECT_EQ(Channel(2, 9).voice, -1);
    // The saved program reaches the device at once; a channel without one gets none.
    EXPECT_EQ(sentOfKind(0xC0), (std::vector<Sent>{{0xC0, 5, 0}}));
    EXPECT_EQ(panelText(kTempoPercentField), "120");
    EXPECT_EQ(panelText(kTempoField), "120");
    EXPECT_EQ(panelText(kTransposeText), "3");
    EXPECT_EQ(panelText(kVolumeField), "90");
    // Mode 113 shows as "Extnd Seqncr" and absolute volume as "Absolute Vol".
    EXPECT_EQ(panelText(kChannelModeStatus), "Extnd Seqncr");
    EXPECT_EQ(panelText(kVolumeModeStatus), "Absolute Vol");
    EXPECT_TRUE(checked(app.hPanel, kNormalPreset));
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(PlayList, WithLockCheckedLoadingAnEntryKeepsTheCurrentVolume) {
  then([&] {
    addEntries({songFile("a.mid", TwoChannelSong(60)), songFile("b.mid", TwoChannelSong(62))});
    holdArrow(kVolumeSpin, SB_LINEDOWN, 10);  // A at 90
    holdArrow(kTransposeSpin, SB_LINEUP, 2);
  });
  then([&] { EXPECT_TRUE(input::chooseItem(panelItem(kPlayList), 1)); });
  then([&] {
    holdArrow(kVolumeSpin, SB_LINEDOWN, 20);  // B at 70
    holdArrow(kTransposeSpin, SB_LINEDOWN, 4);
    // Lock is checked only after B's volume is at 70, so loading A must keep 70 while still
    // restoring A's transpose of 2: Lock holds the volume alone.
    click(kLockBox);
  });
  then([&] { EXPECT_TRUE(input::chooseItem(panelItem(kPlayList), 0)); });
  then([&] {
    EXPECT_EQ(app.panelVolume, 70);
    EXPECT_EQ(panelText(kVolumeField), "70");
    EXPECT_EQ(_GetTranspose(), 2);
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(PlayList, SavedValuesOutsideTheTempoLimitsKeepTheTempoInForce) {
  struct Case {
    const char* what;
    std::string section;  // after the path line
    int16_t tempo;
    int16_t percent;
  };
  // Songs that are not MIDI files yield 0 chunks, as an entry saved before
  // it was ever loaded says.
  const std::vector<Case> cases = {
      {"never loaded", "Chunks=0\r\n", 90, 100},
      {"a percentage of 0, a tempo of 2", "Chunks=0\r\nTempo=2\r\nTempoPercent=0\r\n", 90, 100},
      {"a negative percentage, a tempo that plays", "Chunks=0\r\nTempo=150\r\nTempoPercent=-10\r\n", 150, 100},
      {"a percentage that plays, a tempo of 0", "Chunks=0\r\nTempoPercent=50\r\n", 90, 50},
  };
  // Each case starts from tempo 90 and percentage 100, so a rejected saved value shows up as those
  // live values staying in force; a missing Tempo line reads as 0.
  for (const Case& c : cases) {
    then([&] {
      SCOPED_TRACE(c.what);
      _SetTempoPercent(100);
      _SetTempo(90);
      // A text file yields 0 chunks, so only the saved tempo values decide what plays.
      const std::string song = songFile("notes.txt", {'n', 'o'});
      scratch.write("old.vlq", "[" + song + "]\r\n" + c.section);
      EXPECT_EQ(ReadSequenceFile(scratch.file("old.vlq").c_str()), 1);
      EXPECT_EQ(app.loadedChunks, 0);
      EXPECT_EQ(_GetTempo(), c.tempo);
      EXPECT_EQ(_GetTempoPercent(), c.percent);
      EXPECT_EQ(panelText(kTempoField), std::to_string(c.tempo));
      EXPECT_EQ(panelText(kTempoPercentField), std::to_string(c.percent));
      _SetTempo(120);
      EXPECT_EQ(_GetTempo(), 120) << "a new tempo still takes effect";
      // Closing empties the list so the next case reads into a fresh one.
      click(kCloseButton);
    });
  }
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(PlayList, ASavedVolumeOutsideTheRangeIsKeptWithinIt) {
  then([&] {
    const std::string song = songFile("notes.txt", {'n', 'o'});
    // A saved volume of 500 is clamped to 127, the top of the range.
    scratch.write("loud.vlq", "[" + song + "]\r\nChunks=0\r\nVolume=500\r\n");
    ReadSequenceFile(scratch.file("loud.vlq").c_str());
    EXPECT_EQ(app.panelVolume, 127);
    EXPECT_EQ(panelText(kVolumeField), "127");
  });
  EXPECT_EQ(runProgram(), 0);
}

// Only a loaded song's live settings go into its entry: an entry whose song
// cannot be read (a missing file, an unmounted drive) keeps what the sequence
// file gave it when the user moves on, and Save writes it back unchanged.
TEST_F(PlayList, AnEntryWhoseSongCannotBeReadKeepsItsSavedSettings) {
  // The folder is never created, so the song cannot be read and loadedChunks stays -1.
  const std::string missing = scratch.file("unmounted/song.mid");
  const std::string section = "[" + missing +
                              "]\r\nChunks=3\r\nTempoPercent=90\r\nTempo=96\r\nTranspose=-3\r\nVolume=80\r\n"
                              "VolumeMode=0\r\nSeqMode=113\r\nChunk02Mute=1\r\nNumberEntries=1\r\n"
                              "Chunk01Chan00Voice=5\r\nChunk01Chan00Override=0\r\nChunk01Chan00Volume=90\r\n"
                              "Chunk01Chan00Mute=0\r\nChunk01Chan00Transpose=2\r\nChunk01Chan00Xlate=-1\r\n\r\n\r\n";
  EntrySettings read{};
  then([&] {
    const std::string song = songFile("b.mid", TwoChannelSong(62));
    scratch.write("list.vlq", section + "[" + song + "]\r\n");
    ASSERT_EQ(ReadSequenceFile(scratch.file("list.vlq").c_str()), 1);
    EXPECT_EQ(app.loadedChunks, -1);
    read = SettingsOf(0);
    // This live transpose must not be copied into entry 0 when the user moves on, because entry
    // 0's song was never loaded.
    _SetTranspose(5);  // what is live meanwhile is not the entry's
    EXPECT_TRUE(input::chooseItem(panelItem(kPlayList), 1));
  });
  then([&] {
    EXPECT_TRUE(SettingsOf(0) == read) << "moving on keeps what the file gave";
    EXPECT_TRUE(input::chooseItem(panelItem(kPlayList), 0));
  });
  then([&] {
    ASSERT_EQ(WriteSequenceFile(scratch.file("again.vlq").c_str()), 1) << "Save with the entry loaded";
    EXPECT_TRUE(SettingsOf(0) == read);
    // rfind from position 0 returning 0 means the written file begins with exactly the section
    // that was read.
    EXPECT_EQ(scratch.read("again.vlq").rfind(section, 0), 0u) << scratch.read("again.vlq");
  });
  EXPECT_EQ(runProgram(), 0);
}

// What a sequence file gives is applied only where the panel could have set
// it; the status always names the mode in force, so nothing plays silent
// under "All Channels".
TEST_F(PlayList, SavedValuesThePanelCannotSetAreNotApplied) {
  struct Case {
    const char* what;
    std::string lines;
    int16_t mode;
    int16_t absVolume;
    int16_t transpose;
    int16_t percent;
  };
  // Transposition is clamped to plus or minus 24, while a percentage outside the arrows' range is
  // dropped and 100 is kept.
  const std::vector<Case> cases = {
      {"no mode lines", "", kBaseMode, 0, 0, 100},
      {"modes the panel has no choice for", "SeqMode=7\r\nVolumeMode=3\r\n", kBaseMode, 0, 0, 100},
      {"modes the panel sets", "SeqMode=114\r\nVolumeMode=1\r\n", kAllChannelsMode, 1, 0, 100},
      {"a transposition past the arrows", "Transpose=40\r\n", kBaseMode, 0, 24, 100},
      {"a transposition past the arrows, down", "Transpose=-99\r\n", kBaseMode, 0, -24, 100},
      {"a percentage past the arrows", "TempoPercent=500\r\n", kBaseMode, 0, 0, 100},
      {"a percentage below them", "TempoPercent=5\r\n", kBaseMode, 0, 0, 100},
      {"a percentage within them", "TempoPercent=150\r\n", kBaseMode, 0, 0, 150},
  };
  const std::string song = songFile("song.mid", TwoChannelSong(60));
  for (const Case& c : cases) {
    then([&] {
      SCOPED_TRACE(c.what);
      // The song is added first only to learn its chunk count, so the Chunks line matches and the
      // saved values are applied, unlike the Chunks=9 case.
      addEntries({song});
      const std::string chunks = std::to_string(app.loadedChunks);
      click(kCloseButton);
      _SetConfigMode(kBaseMode);  // channels 1 to 12 muted
      // The base mode is put in force before the read, so a case that leaves it must still show
      // "Base Seqncr".
      ApplyChannelMode();
      _SetAbsVolume(0);
      _SetTranspose(0);
      _SetTempoPercent(100);
      scratch.write("list.vlq", "[" + song + "]\r\nChunks=" + chunks + "\r\n" + c.lines);
      ASSERT_EQ(ReadSequenceFile(scratch.file("list.vlq").c_str()), 1);
      EXPECT_EQ(_GetConfigMode(), c.mode);
      EXPECT_EQ(panelText(kChannelModeStatus), c.mode == kBaseMode ? "Base Seqncr" : "All Channels");
      EXPECT_EQ(_GetAbsVolume(), c.absVolume);
      EXPECT_EQ(_GetTranspose(), c.transpose);
      EXPECT_EQ(_GetTempoPercent(), c.percent);
      click(kCloseButton);
    });
  }
  EXPECT_EQ(runProgram(), 0);
}

// A saved program goes to the channel the library plays the track channel
// on: its re-mapping, or its own channel when the re-mapping is out of range.
TEST_F(PlayList, SavedProgramsAreSentWhereTheChannelPlays) {
  const std::string song = songFile("song.mid", plainSong(2));
  then([&] {
    addEntries({song});
    const std::string chunks = std::to_string(app.loadedChunks);
    click(kCloseButton);
    // Channel 0's re-mapping of 20 is out of range, so program 5 must go out on channel 0 itself;
    // channel 2 is re-mapped to 3, so program 6 goes as 0xC3.
    scratch.write("list.vlq", "[" + song + "]\r\nChunks=" + chunks +
                                  "\r\nNumberEntries=2\r\n"
                                  "Chunk01Chan00Voice=5\r\nChunk01Chan00Xlate=20\r\n"
                                  "Chunk01Chan02Voice=6\r\nChunk01Chan02Xlate=3\r\n");
  });
  then([&] { EXPECT_EQ(ReadSequenceFile(scratch.file("list.vlq").c_str()), 1); });
  then([&] {
    const std::vector<Sent> programs = sentOfKind(0xC0);
    EXPECT_NE(std::find(programs.begin(), programs.end(), Sent{0xC0, 5, 0}), programs.end()) << "own channel";
    EXPECT_NE(std::find(programs.begin(), programs.end(), Sent{0xC3, 6, 0}), programs.end()) << "re-mapped";
    // Wrapping 20 by 16 would give channel 4, that is 0xC4; that status must not appear.
    EXPECT_EQ(std::find(programs.begin(), programs.end(), Sent{0xC4, 5, 0}), programs.end()) << "20 wrapped";
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(PlayList, ANameGivenWithoutItsExtensionIsTriedWithMid) {
  std::string missing;
  then([&] {
    songFile("song.mid", TwoChannelSong(60));
    missing = scratch.file("nothing");
    // "song" has no extension: song.mid is loaded while the title keeps the name as given, and
    // "nothing" has no .mid file either.
    addEntries({scratch.file("song"), missing});
    EXPECT_EQ(app.loadedChunks, 3);
    EXPECT_EQ(text(app.hPanel), "Vellato - " + scratch.file("song"));
    EXPECT_STREQ(app.fileNameBuffer, scratch.file("song.mid").c_str());
    click(kSkipButton);
  });
  then([&] {
    EXPECT_EQ(app.currentEntry, 1);
    EXPECT_EQ(app.loadedChunks, -1);
    EXPECT_EQ(text(app.hPanel), "Vellato - " + missing);
    EXPECT_EQ(WindowModel::activeModalDialog(), 0) << "no message is shown";
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(PlayList, LoadingTheFirstEntryWithoutSavingBack) {
  then([&] {
    // On an empty list -1 loads nothing and returns 0.
    EXPECT_EQ(SelectPlayListEntry(-1), 0);  // an empty list
    addEntries({songFile("a.mid", TwoChannelSong(60)), songFile("b.mid", TwoChannelSong(62))});
    EXPECT_TRUE(input::chooseItem(panelItem(kPlayList), 1));
  });
  then([&] {
    holdArrow(kTransposeSpin, SB_LINEUP, 1);
    // -1 loads entry 0 without first saving the current entry's live settings, so B's savedFlag
    // stays 0.
    EXPECT_EQ(SelectPlayListEntry(-1), 1);
    EXPECT_EQ(app.currentEntry, 0);
    EXPECT_EQ(SettingsOf(1).savedFlag, 0) << "B's live settings are not saved back";
    EXPECT_EQ(SettingsOf(0).savedTranspose, 0);
    // An index past the list returns 0 and closes the song, but entry 0's settings are saved
    // first, so its savedFlag becomes 1.
    EXPECT_EQ(SelectPlayListEntry(5), 0);
    EXPECT_EQ(app.loadedChunks, 0) << "the song is closed";
    EXPECT_EQ(SettingsOf(0).savedFlag, 1);
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(PlayList, AnEntryIsRefusedWhenItsPathOrItsBlockCannotBeHad) {
  then([&] {
    // PATH_MAX characters plus the terminator exceed PATH_MAX, so the path alone is refused.
    const std::string tooLong(PATH_MAX, 'x');
    EXPECT_EQ(AddPlayListEntry(tooLong.c_str()), 0);
    std::vector<HGLOBAL> taken;
    for (HGLOBAL block; (block = GlobalAlloc(GMEM_MOVEABLE, 4)) != 0;) taken.push_back(block);
    EXPECT_EQ(AddPlayListEntry("/m/a.mid"), 0);
    // The blocks are freed before the last add, showing that a refused add leaves no partial entry
    // behind.
    for (HGLOBAL block : taken) GlobalFree(block);
    EXPECT_EQ(app.playListCount, 0);
    EXPECT_EQ(playListItems(), std::vector<std::string>{});
    EXPECT_EQ(AddPlayListEntry("/m/a.mid"), 1);
    EXPECT_EQ(playListItems(), std::vector<std::string>{"/m/a.mid"});
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(PlayList, MoreThan256TrackChannelsKeepTheFirst256AndSaySo) {
  if (ranInFreshProcess()) return;
  testing::SmfBuilder smf(1, 96);
  smf.track().endOfTrack(96);
  // 17 note tracks of 16 channels give 272 track channels, and with the conductor track the song
  // loads as 19 chunks.
  for (int track = 0; track < 17; ++track) {
    auto& t = smf.track();
    for (uint8_t channel = 0; channel < 16; ++channel) t.noteOn(0, channel, 60, 100).noteOff(1, channel, 60);
    t.endOfTrack();
  }
  then([&] {
    // Debug is checked so the message about the dropped channels is written to the text event
    // list.
    click(kDebugBox);
    addEntries({songFile("wide.mid", smf.bytes()), songFile("b.mid", TwoChannelSong(62))});
    EXPECT_EQ(app.loadedChunks, 19);
    EXPECT_TRUE(input::chooseItem(panelItem(kPlayList), 1));
  });
  then([&] {
    const EntrySettings saved = SettingsOf(0);
    // Only 256 are kept: 16 note tracks in chunks 2 to 17 of 16 channels each, so the last kept is
    // chunk 17, channel 15.
    EXPECT_EQ(saved.entryCount, 256);
    EXPECT_EQ(saved.entries[255].chunkNo, 17);
    EXPECT_EQ(saved.entries[255].channelNo, 15);
    std::vector<std::string> lines;
    for (const auto& item : WindowModel::find(panelItem(kTextEventList))->items()) lines.push_back(item.text);
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& line) {
                             return line.find("Entry 0: 272 track channels in use, the first 256 saved") !=
                                    std::string::npos;
                           }),
              lines.end());
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(PlayList, APlayListSavedAndReadBackHasItsEntriesAndSettings) {
  const std::string list = scratch.file("three.vlq");
  std::vector<std::string> songs;
  std::vector<EntrySettings> saved;
  then([&] {
    songs = {songFile("a.mid", TwoChannelSong(60)), songFile("b.mid", TwoChannelSong(62)),
             songFile("c.mid", TwoChannelSong(64))};
    addEntries(songs);
    holdArrow(kTransposeSpin, SB_LINEUP, 2);
    Channel(2, 0).voice = 7;
    // The re-mapping of 10 must survive the round trip, while channel 9's unset voice is written
    // as 255.
    Channel(2, 9).xlate = 10;
    app.chunkTableCopy[2]->chunkMute = 1;
  });
  then([&] { EXPECT_TRUE(input::chooseItem(panelItem(kPlayList), 1)); });
  then([&] {
    // Three steps down put B's percentage at 70, and B's mute is set while B is loaded.
    Channel(2, 0).mute = 1;
    holdArrow(kTempoPercentSpin, SB_LINEDOWN, 3);
  });
  then([&] {
    ASSERT_EQ(WriteSequenceFile(list.c_str()), 1);
    for (int16_t i = 0; i < 3; ++i) saved.push_back(SettingsOf(i));
    const std::string text = scratch.read("three.vlq");
    EXPECT_NE(text.find("[" + songs[0] + "]\r\nChunks=3\r\nTempoPercent=100\r\nTempo=120\r\nTranspose=2\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Chunk02Mute=1\r\nNumberEntries=2\r\nChunk02Chan00Voice=7\r\n"), std::string::npos);
    EXPECT_NE(text.find("Chunk02Chan09Voice=255\r\n"), std::string::npos) << "no program is written as 255";
    EXPECT_NE(text.find("Chunk02Chan09Xlate=10\r\n"), std::string::npos);
    EXPECT_NE(text.find("[" + songs[1] + "]\r\nChunks=3\r\nTempoPercent=70\r\n"), std::string::npos);
    // An entry never loaded is written with zero chunks and a zero percentage.
    EXPECT_NE(text.find("[" + songs[2] + "]\r\nChunks=0\r\nTempoPercent=0\r\n"), std::string::npos)
        << "C was never loaded";
    click(kCloseButton);
  });
  then([&] {
    EXPECT_EQ(ReadSequenceFile(list.c_str()), 1);
    EXPECT_EQ(playListItems(), songs);
    EXPECT_EQ(app.playListCount, 3);
    for (int16_t i = 0; i < 3; ++i) {
      EntrySettings want = saved[static_cast<size_t>(i)];
      // Reading marks every entry saved; apart from that flag the settings must come back as they
      // were before writing.
      want.savedFlag = 1;
      // What the file does not hold: mutes are written as 1, entries past the count not at all.
      EXPECT_TRUE(SettingsOf(i) == want) << "entry " << i;
    }
    EXPECT_EQ(app.currentEntry, 0);
    EXPECT_EQ(_GetTranspose(), 2);
    EXPECT_EQ(_GetTempoPercent(), 100);
    EXPECT_EQ(Channel(2, 0).voice, 7);
    // The 255 written for channel 9's voice reads back as -1, no program.
    EXPECT_EQ(Channel(2, 9).voice, -1);
    EXPECT_EQ(Channel(2, 9).xlate, 10);
    EXPECT_EQ(app.chunkTableCopy[2]->chunkMute, 0) << "track mutes are cleared by the load";
  });
  EXPECT_EQ(runProgram(), 0);
}

}  // namespace
}  // namespace vellato::testing
