// The transport and play-list commands of the panel, run through the real
// program in virtual time into the capture device: Play, Pause, Resume, Stop,
// Skip, the step from one song to the next, the play-list choice, Close, Save.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/resources/resources.h"
#include "app/support/program_fixture.h"
#include "app/windows/route_message.h"
#include "platform/choosers/file_chooser.h"
#include "platform/files/atomic_file.h"
#include "platform/memory/global_memory.h"
#include "platform/testing/test_api.h"
#include "platform/ui/dialog.h"
#include "platform/ui/frontend.h"
#include "platform/ui/input.h"
#include "platform/ui/window.h"
#include "platform/ui/window_model.h"
#include "support/chooser_folders.h"
#include "support/playback_session.h"
#include "support/song_loading.h"

namespace vellato::testing {
namespace {

namespace input = platform::input;
using platform::WindowModel;
using testing::Sent;

using Transport = ProgramTest;

// Two measures of 4/4 at 120 beats a minute (2 s), one note a measure on
// channel `channel`, so that each song is known in the capture by its key.
testing::Bytes Song(uint8_t key, uint8_t channel = 0) {
  // The builder is made with 1 and 96; 96 is used as ticks per quarter note throughout. A 4/4
  // measure is therefore 4 * 96 = 384 ticks, and two measures end at tick 768. At the tempo of
  // 500000 microseconds a quarter (120 beats a minute), that is 2 s.
  testing::SmfBuilder smf(1, 96);
  // The first track carries only the meter and the tempo. The time signature's 2 is the power of
  // two of the denominator, so it reads 4/4. The track ends at tick 768, so the song lasts two
  // whole measures even though the notes end at the same tick.
  smf.track().timeSignature(0, 4, 2).tempo(0, 500000).endOfTrack(2 * 4 * 96);
  // The deltas run 0, 384, 0, 384: a note-on at the start of each measure, each held for the whole
  // measure. So every song sends exactly two note-ons with its key, at velocities 100 then 90.
  smf.track()
      .noteOn(0, channel, key, 100)
      .noteOff(4 * 96, channel, key)
      .noteOn(0, channel, key, 90)
      .noteOff(4 * 96, channel, key)
      .endOfTrack();
  return smf.bytes();
}

// The keys of the note-ons captured, in order.
std::vector<int> KeysPlayed() {
  // Only note-ons count, in the order they were captured. Songs on channels 9 and 3 are expected
  // here too, so the kind 0x90 must match any channel.
  std::vector<int> keys;
  // A note-on's first data byte is its key.
  for (const Sent& m : sentOfKind(0x90)) keys.push_back(m.data1);
  return keys;
}

// Only these library calls are compared by the transport tests. Others the panel makes, such as
// reading the position for display, are dropped by TransportCalls.
const std::vector<const char*> kTransportCalls = {"_CloseMidi",  "_OpenMidi", "_SetChanVolume", "_Play",
                                                  "_ResumePlay", "_StopPlay", "_TermPlay",      "_SetCurrMeasure"};

// The commands' calls; the position follow's moves to later measures are its own.
std::vector<std::string> TransportCalls() {
  std::vector<std::string> chosen;
  for (const std::string& call : libraryCalls()) {
    // The name is the text before '('. A call without arguments listed without parentheses would
    // still match, because find then gives npos and substr keeps the whole string.
    const std::string name = call.substr(0, call.find('('));
    // Stop and Skip rewind with "_SetCurrMeasure(0)", so that call is kept. A move to any other
    // measure, such as "_SetCurrMeasure(3)", comes from the position follow while the song plays
    // and would make the list depend on timing.
    const bool follow = name == "_SetCurrMeasure" && call != "_SetCurrMeasure(0)";
    if (!follow && std::find(kTransportCalls.begin(), kTransportCalls.end(), name) != kTransportCalls.end()) {
      chosen.push_back(call);
    }
  }
  return chosen;
}

std::vector<std::string> StartCalls(int32_t tick) {
  // A start always reopens the output: it closes first, then opens -1, the user's output. So a
  // start from any state gives the same list.
  std::vector<std::string> calls = {"_CloseMidi()", "_OpenMidi(-1)"};
  // Every one of the 16 channels gets volume 100 before playing, so StartCalls(0) holds 19 calls.
  for (int channel = 0; channel < 16; ++channel)
    calls.push_back("_SetChanVolume(" + std::to_string(channel) + ", 100)");
  calls.push_back("_Play(" + std::to_string(tick) + ")");
  return calls;
}

// The command a button sends, also while the button is disabled.
void Command(int16_t id, HWND control) {
  // click would do nothing on a disabled button, so the command is posted as the button would send
  // it. The control goes in the low word and BN_CLICKED in the high word. This lets a test check
  // that the handler itself refuses.
  PostMessage(app.hPanel, WM_COMMAND, static_cast<WPARAM>(id), MAKELPARAM(control, BN_CLICKED));
}

TEST_F(Transport, ButtonsAreEnabledToFitEachState) {
  struct State {
    const char* name;
    std::vector<int16_t> enabled;
    std::vector<int16_t> disabled;
  };
  // All nine controls whose enabled state the panel manages; the stopped state enables every one.
  const std::vector<int16_t> all = {kPlayButton, kSkipButton,  kStopButton, kPositionBar,    kTransposeSpin,
                                    kOpenButton, kCloseButton, kSaveButton, kConfigureButton};
  const State empty = {"empty",
                       {kOpenButton, kCloseButton, kConfigureButton},
                       {kSaveButton, kPlayButton, kSkipButton, kStopButton, kPositionBar, kTransposeSpin}};
  // While a song plays, everything that would change or drop the list is disabled. Open stays
  // enabled.
  const State playing = {"playing",
                         {kPlayButton, kSkipButton, kStopButton, kPositionBar, kTransposeSpin, kOpenButton},
                         {kCloseButton, kSaveButton, kConfigureButton}};
  const State stopped = {"stopped", all, {}};
  // Each control is checked twice, through enabled() and through the WS_DISABLED bit of its style,
  // so the two must agree.
  auto expect = [this](const State& state) {
    SCOPED_TRACE(state.name);
    for (int16_t id : state.enabled) {
      EXPECT_TRUE(enabled(id)) << id;
      EXPECT_EQ(GetWindowLong(panelItem(id), GWL_STYLE) & WS_DISABLED, 0u) << id;
    }
    for (int16_t id : state.disabled) {
      EXPECT_FALSE(enabled(id)) << id;
      EXPECT_NE(GetWindowLong(panelItem(id), GWL_STYLE) & WS_DISABLED, 0u) << id;
    }
  };
  then([&] {
    expect(empty);
    addEntries({songFile("a.mid", Song(60))});
    expect(stopped);
    click(kPlayButton);
  });
  then([&] {
    expect(playing);
    // A paused song expects the same table as a stopped one: Close, Save and Configure come back.
    click(kPlayButton);  // paused
  });
  then([&] {
    expect(stopped);
    click(kStopButton);
  });
  then([&] {
    expect(stopped);
    click(kCloseButton);
  });
  then([&] { expect(empty); });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(Transport, PlayWithAnEmptyListDoesNothing) {
  then([&] {
    EXPECT_FALSE(enabled(kPlayButton));
    clearLibraryCalls();
    // Play is disabled with an empty list, so its command is posted directly. The handler must
    // make no library call and must not flip the caption to Pause.
    Command(kPlayButton, panelItem(kPlayButton));
  });
  then([&] {
    EXPECT_EQ(TransportCalls(), std::vector<std::string>{});
    EXPECT_EQ(panelText(kPlayButton), "&Play");
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(Transport, PlayPauseResumeAndStopCallTheLibraryAsTabled) {
  struct Gesture {
    const char* name;
    int16_t button;
    std::vector<std::string> calls;
    const char* caption;
    bool playing;
  };
  // Each row gives the exact calls one click makes, the Play caption after it, and whether the
  // library then plays.
  const std::vector<std::string> none;
  // Pause closes the output after stopping, so Resume reopens it before resuming but does not set
  // volumes again. Stop while paused has no output to close, so its list lacks "_CloseMidi()".
  const std::vector<Gesture> gestures = {
      {"play from the start", kPlayButton, StartCalls(0), "&Pause", true},
      {"pause", kPlayButton, {"_StopPlay()", "_CloseMidi()"}, "&Resume", false},
      {"resume", kPlayButton, {"_CloseMidi()", "_OpenMidi(-1)", "_ResumePlay()"}, "&Pause", true},
      {"stop while playing", kStopButton, {"_TermPlay()", "_CloseMidi()", "_SetCurrMeasure(0)"}, "&Play", false},
      {"play again", kPlayButton, StartCalls(0), "&Pause", true},
      {"pause again", kPlayButton, {"_StopPlay()", "_CloseMidi()"}, "&Resume", false},
      {"stop while paused", kStopButton, {"_TermPlay()", "_SetCurrMeasure(0)"}, "&Play", false},
  };
  then([&] { addEntries({songFile("a.mid", Song(60))}); });
  // The steps run later, inside runProgram. They reach g by reference, which stays valid because
  // gestures lives until the test ends.
  for (const Gesture& g : gestures) {
    then([&] {
      clearLibraryCalls();
      click(g.button);
    });
    then([&] {
      SCOPED_TRACE(g.name);
      EXPECT_EQ(TransportCalls(), g.calls);
      EXPECT_EQ(panelText(kPlayButton), g.caption);
      EXPECT_EQ(_TestPlay() != 0, g.playing);
      // Only 300 ms of play pass per gesture, 900 ms in all, so the 2 s song never ends between
      // the checks.
      testapi::advanceMilliseconds(300);
    });
  }
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(Transport, PlayFromAMeasureChosenWithThePositionBarStartsThere) {
  then([&] {
    addEntries({songFile("a.mid", Song(60))});
    // Two line-down arrows move the position to measure 2 while nothing plays. The panel then
    // shows Resume, and Play must start at that measure's tick.
    holdArrow(kPositionBar, SB_LINEDOWN, 2);
  });
  then([&] {
    EXPECT_EQ(panelText(kPlayButton), "&Resume");
    clearLibraryCalls();
    click(kPlayButton);
  });
  then([&] { EXPECT_EQ(TransportCalls(), StartCalls(_MeasureToTicks(2))); });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(Transport, EachSongPlaysTheNextAndAfterTheLastTheListWrapsAndStops) {
  std::vector<std::string> songs;
  then([&] {
    // Each song uses its own key and channel (60 on 0, 62 on 9, 64 on 3), so the capture shows
    // which song played.
    songs = {songFile("a.mid", Song(60)), songFile("b.mid", Song(62, 9)), songFile("c.mid", Song(64, 3))};
    addEntries(songs);
    testing::clearSent();
    click(kPlayButton);
  });
  // next is captured by value: the initializer list and the loop variable are gone by the time the
  // queued steps run.
  for (int16_t next : {int16_t{1}, int16_t{2}}) {
    then([&, next] { testing::playUntilStopped(10000); });
    then([&, next] {
      EXPECT_EQ(app.currentEntry, next);
      EXPECT_NE(_TestPlay(), 0);
      EXPECT_EQ(panelText(kPlayButton), "&Pause");
      // Both the panel and the running window are titled with the entry now playing.
      EXPECT_EQ(text(app.hPanel), "Vellato - " + songs[static_cast<size_t>(next)]);
      EXPECT_EQ(text(app.hRunningWnd), "Vellato - " + songs[static_cast<size_t>(next)]);
    });
  }
  then([&] { testing::playUntilStopped(10000); });
  then([&] {
    EXPECT_EQ(app.currentEntry, 0);
    EXPECT_EQ(_TestPlay(), 0);
    EXPECT_EQ(panelText(kPlayButton), "&Play");
    // After the last song the list wraps to entry 0, stops, and rewinds the measure display to 0.
    EXPECT_EQ(panelText(kCurrentMeasure), "0");
    EXPECT_EQ(text(app.hPanel), "Vellato - " + songs[0]);
    EXPECT_EQ(KeysPlayed(), (std::vector<int>{60, 60, 62, 62, 64, 64}));
    // No key is left sounding across the step from one song to the next.
    EXPECT_TRUE(testing::everyNoteReleased(testing::sentMessages()));
  });
  EXPECT_EQ(runProgram(), 0);
}

// Posts from anywhere (a flood of the desktop's calls, say) fill the queue
// while a song plays: its end still reaches the panel, and the list goes on.
TEST_F(Transport, TheEndOfASongIsNotLostToAFullQueue) {
  size_t flooded = 0;
  then([&] {
    addEntries({songFile("a.mid", Song(60)), songFile("b.mid", Song(62))});
    click(kPlayButton);
  });
  then([&] {
    while (PostMessage(app.hRunningWnd, WM_NULL, 0, 0)) ++flooded;
    testing::playUntilStopped(10000);
  });
  then([&] {
    EXPECT_GT(flooded, 900u);
    EXPECT_EQ(app.currentEntry, 1);
    EXPECT_NE(_TestPlay(), 0);
    EXPECT_EQ(panelText(kPlayButton), "&Pause");
  });
  EXPECT_EQ(runProgram(), 0);
}

// Moves virtual time on in small steps and runs what each step queued, as the
// loop would, until `done` or `limitMs`: whole songs send more position
// notices than the queue holds at once.
void PlayOn(uint32_t limitMs, const std::function<bool()>& done) {
  // Time moves in 20 ms steps. done is checked before each step, and limitMs bounds the loop, so a
  // song that never ends still stops the loop.
  for (uint32_t t = 0; t < limitMs && !done(); t += 20) {
    testapi::advanceMilliseconds(20);
    MSG msg{};
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) RouteMessage(&msg);
    while (_DisplayMessage() != 0) {
    }
  }
}

TEST_F(Transport, FourCorpusSongsPlayInTurnToTheWrapWithEveryNoteReleased) {
  const std::vector<std::string> names = {"test-c-major-scale.mid", "test-multichannel-chords-0.mid",
                                          "test-karaoke-kar.mid", "test-2-tracks-type-1.mid"};
  std::vector<int16_t> entriesPlayed;
  then([&] {
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back(corpusFolder() + "/" + name);
    addEntries(paths);
    testing::clearSent();
    click(kPlayButton);
  });
  then([&] {
    // 600000 ms is ten minutes of virtual time, as a bound for the four corpus songs together.
    PlayOn(600000, [&] {
      // An entry is recorded once when it starts playing. The loop ends after four distinct
      // entries have played and playback has then stopped.
      if (_TestPlay() != 0 && (entriesPlayed.empty() || entriesPlayed.back() != app.currentEntry)) {
        entriesPlayed.push_back(app.currentEntry);
      }
      return entriesPlayed.size() == names.size() && _TestPlay() == 0;
    });
  });
  then([&] {
    EXPECT_EQ(entriesPlayed, (std::vector<int16_t>{0, 1, 2, 3}));
    EXPECT_EQ(app.currentEntry, 0);
    EXPECT_EQ(_TestPlay(), 0);
    EXPECT_EQ(panelText(kPlayButton), "&Play");
    EXPECT_GT(KeysPlayed().size(), 20u);
    EXPECT_TRUE(testing::everyNoteReleased(testing::sentMessages()));
  });
  EXPECT_EQ(runProgram(), 0);
}

// Files an entry can name that no song plays from: each is passed over by a
// list that plays, and Play on it leaves the panel stopped.
struct Unplayable {
  const char* name;
  const char* file;  // nullptr: nothing at the path
  testing::Bytes bytes;
};
std::vector<Unplayable> UnplayableFiles() {
  // A header that declares zero tracks.
  testing::SmfBuilder noTracks(1, 96);
  noTracks.trackCount(0);
  testing::SmfBuilder lyingHeader(1, 96);
  // The header declares two tracks but holds one MTrk chunk. That chunk claims 4000 bytes and
  // carries only four.
  lyingHeader.trackCount(2).chunkWithLength("MTrk", 4000, {0x00, 0x90, 60, 100});
  const std::string text = "not a song, only words";
  // A null file means nothing is written. pathOf then names "missing.mid" in the scratch folder,
  // which no case creates.
  return {{"a missing file", nullptr, {}},
          {"a text file named .mid", "words.mid", testing::Bytes(text.begin(), text.end())},
          {"an empty file", "empty.mid", {}},
          {"a header without tracks", "no-tracks.mid", noTracks.bytes()},
          {"a header that lies about its track", "lying.mid", lyingHeader.bytes()}};
}

class UnplayableEntry : public ProgramTest {
 protected:
  std::string pathOf(const Unplayable& u) {
    // Every file case goes through songFile with its bytes, including the empty one.
    return u.file != nullptr ? songFile(u.file, u.bytes) : scratch.file("missing.mid");
  }
};

TEST_F(UnplayableEntry, AListThatPlaysPassesOverIt) {
  const std::vector<Unplayable> files = UnplayableFiles();
  std::vector<std::string> songs;
  for (const Unplayable& u : files) {
    then([&] {
      SCOPED_TRACE(u.name);
      // The unplayable entry sits between two songs, so passing over it shows as a step from A
      // straight to C.
      songs = {songFile("a.mid", Song(60)), pathOf(u), songFile("c.mid", Song(64))};
      addEntries(songs);
      testing::clearSent();
      click(kPlayButton);
    });
    then([&] { testing::playUntilStopped(10000); });
    then([&] {
      SCOPED_TRACE(u.name);
      EXPECT_EQ(app.currentEntry, 2) << "the third entry comes";
      EXPECT_NE(_TestPlay(), 0);
      EXPECT_EQ(panelText(kPlayButton), "&Pause");
      EXPECT_EQ(text(app.hPanel), "Vellato - " + songs[2]);
      testing::playUntilStopped(10000);
    });
    then([&] {
      SCOPED_TRACE(u.name);
      EXPECT_EQ(app.currentEntry, 0) << "after the last the list wraps";
      EXPECT_EQ(_TestPlay(), 0);
      EXPECT_EQ(panelText(kPlayButton), "&Play");
      // Only A's and C's keys are heard: the middle entry sends no note at all.
      EXPECT_EQ(KeysPlayed(), (std::vector<int>{60, 60, 64, 64}));
      // Close empties the list, so each case starts again from an empty panel.
      click(kCloseButton);
    });
  }
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(UnplayableEntry, PlayOnItLeavesThePanelStopped) {
  const std::vector<Unplayable> files = UnplayableFiles();
  for (const Unplayable& u : files) {
    then([&] {
      // The first entry is a six-measure song, so a stale length would show as nonzero once the
      // bad entry is chosen.
      addEntries({songFile("a.mid", plainSong(6)), pathOf(u), songFile("c.mid", Song(64))});
      EXPECT_NE(panelText(kSongLength), "0");
      // Choosing an entry while stopped loads it at once, and the length must drop to 0 here.
      EXPECT_TRUE(input::chooseItem(panelItem(kPlayList), 1));
    });
    then([&] {
      SCOPED_TRACE(u.name);
      EXPECT_EQ(app.currentEntry, 1);
      EXPECT_EQ(panelText(kSongLength), "0") << "not the previous song's length";
      click(kPlayButton);
    });
    then([&] {
      SCOPED_TRACE(u.name);
      testapi::advanceMilliseconds(500);
      EXPECT_EQ(_TestPlay(), 0);
      EXPECT_EQ(app.currentEntry, 1) << "the list does not move on by itself";
      EXPECT_EQ(panelText(kPlayButton), "&Play");
      EXPECT_EQ(panelText(kSongLength), "0");
      int16_t low = -1;
      int16_t high = -1;
      GetScrollRange(panelItem(kPositionBar), SB_CTL, &low, &high);
      // For an entry with no song, the position bar's range must be zero.
      EXPECT_EQ(high, 0) << "the position bar has no range";
      for (int16_t id : {kCloseButton, kSaveButton, kConfigureButton}) EXPECT_TRUE(enabled(id)) << id;
      testing::clearSent();
      // A second Play must not pause a song that never started.
      click(kPlayButton);  // again: still nothing, and no pause
    });
    then([&] {
      SCOPED_TRACE(u.name);
      EXPECT_EQ(_TestPlay(), 0);
      EXPECT_EQ(_IsPaused(), 0);
      EXPECT_EQ(panelText(kPlayButton), "&Play");
      EXPECT_EQ(KeysPlayed(), std::vector<int>{});
      click(kCloseButton);
    });
  }
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(Transport, SkipPlaysTheNextOnlyWhenASongWasPlaying) {
  then([&] {
    addEntries({songFile("a.mid", Song(60)), songFile("b.mid", Song(62)), songFile("c.mid", Song(64))});
    // Skip while stopped only moves to the next entry; nothing starts.
    click(kSkipButton);  // stopped on A
  });
  then([&] {
    EXPECT_EQ(app.currentEntry, 1);
    EXPECT_EQ(_TestPlay(), 0);
    EXPECT_EQ(panelText(kPlayButton), "&Play");
    click(kSkipButton);
  });
  then([&] {
    EXPECT_EQ(app.currentEntry, 2);
    click(kPlayButton);
  });
  then([&] {
    testapi::advanceMilliseconds(500);
    // Skip on the last entry while it plays wraps to the first entry and keeps playing.
    click(kSkipButton);  // while C plays: A, and it plays
  });
  then([&] {
    EXPECT_EQ(app.currentEntry, 0);
    EXPECT_NE(_TestPlay(), 0);
    EXPECT_EQ(panelText(kPlayButton), "&Pause");
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(Transport, WithOneEntryTheEndOfTheSongAndSkipOnlyRewind) {
  then([&] {
    addEntries({songFile("a.mid", Song(60))});
    click(kPlayButton);
  });
  then([&] { testing::playUntilStopped(10000); });
  then([&] {
    EXPECT_EQ(app.currentEntry, 0);
    EXPECT_EQ(_TestPlay(), 0);
    EXPECT_EQ(panelText(kPlayButton), "&Play");
    click(kPlayButton);
  });
  then([&] {
    testapi::advanceMilliseconds(500);
    clearLibraryCalls();
    click(kSkipButton);
  });
  then([&] {
    // With one entry, Skip makes the same calls as Stop while playing: terminate, close the
    // output, rewind to measure 0.
    EXPECT_EQ(TransportCalls(), (std::vector<std::string>{"_TermPlay()", "_CloseMidi()", "_SetCurrMeasure(0)"}));
    EXPECT_EQ(_TestPlay(), 0);
    // The song stays loaded through the rewind; it is not dropped.
    EXPECT_EQ(app.loadedChunks, 3);
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(Transport, AChoiceWhilePlayingWaitsForTheNextSongAndOneWhileStoppedLoadsAtOnce) {
  std::vector<std::string> songs;
  then([&] {
    songs = {songFile("a.mid", Song(60)), songFile("b.mid", Song(62)), songFile("c.mid", Song(64))};
    addEntries(songs);
    testing::clearSent();
    click(kPlayButton);
  });
  // A choice made while A plays does not interrupt A: the title still names A until A ends.
  then([&] { EXPECT_TRUE(input::chooseItem(panelItem(kPlayList), 2)); });
  then([&] {
    EXPECT_NE(_TestPlay(), 0);
    EXPECT_EQ(text(app.hPanel), "Vellato - " + songs[0]);
    testing::playUntilStopped(10000);
  });
  then([&] {
    // After A ends, the chosen entry 2 plays instead of entry 1.
    EXPECT_EQ(app.currentEntry, 2);
    EXPECT_NE(_TestPlay(), 0);
    EXPECT_EQ(text(app.hPanel), "Vellato - " + songs[2]);
    // C is stopped right after it starts, so only its first note-on, at tick 0, is captured.
    click(kStopButton);
  });
  then([&] { EXPECT_TRUE(input::chooseItem(panelItem(kPlayList), 1)); });
  then([&] {
    EXPECT_EQ(app.currentEntry, 1);
    // A choice while stopped also moves the entry whose settings are shown.
    EXPECT_EQ(app.settingsEntry, 1);
    EXPECT_EQ(_TestPlay(), 0);
    EXPECT_EQ(text(app.hPanel), "Vellato - " + songs[1]);
    EXPECT_EQ(KeysPlayed(), (std::vector<int>{60, 60, 64}));
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(Transport, CloseIsRefusedWhilePlayingThenEmptiesTheListAndThenEndsTheProgram) {
  std::vector<HGLOBAL> blocks;
  then([&] {
    addEntries({songFile("a.mid", Song(60)), songFile("b.mid", Song(62))});
    for (int16_t i = 0; i < 2; ++i) {
      // Each play-list item holds a global memory block for its entry. The handles are kept so
      // that the test can check they were freed after Close.
      blocks.push_back(static_cast<HGLOBAL>(SendDlgItemMessage(app.hPanel, kPlayList, CB_GETITEMDATA, i, 0)));
    }
    click(kPlayButton);
  });
  // Close is disabled while playing, so its command is posted. It must leave the song playing and
  // the list whole.
  then([&] { Command(kCloseButton, panelItem(kCloseButton)); });
  then([&] {
    EXPECT_NE(_TestPlay(), 0);
    EXPECT_EQ(app.playListCount, 2);
    click(kPlayButton);  // paused
  });
  // Close on a paused song ends the pause and empties the list.
  then([&] { click(kCloseButton); });
  then([&] {
    EXPECT_EQ(_IsPaused(), 0);
    EXPECT_EQ(app.playListCount, 0);
    EXPECT_EQ(app.currentEntry, -1);
    EXPECT_EQ(app.settingsEntry, -1);
    EXPECT_EQ(app.loadedChunks, 0);
    EXPECT_EQ(playListItems(), std::vector<std::string>{});
    // GlobalLock returns null once a block is freed.
    for (HGLOBAL block : blocks) EXPECT_EQ(GlobalLock(block), nullptr) << "the entry's block is freed";
    EXPECT_EQ(text(app.hPanel), "Vellato - No File");
    EXPECT_EQ(text(app.hRunningWnd), "Vellato - No File");
    // With an empty list Close becomes Exit, and the next click ends the program.
    EXPECT_EQ(panelText(kCloseButton), "&Exit");
    EXPECT_EQ(panelText(kOpenButton), "&Open");
    EXPECT_EQ(panelText(kPlayButton), "&Play");
    click(kCloseButton);
  });
  // The Exit button ends the program before the fixture closes anything.
  then([&] { ADD_FAILURE() << "the program still runs after Exit"; });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(Transport, CloseEmptiesAListWhoseSongCouldNotBeRead) {
  then([&] {
    // The entry's bytes are no song, so nothing is loaded. Close still shows as Close because the
    // list has an entry.
    addEntries({songFile("notes.txt", {'h', 'e', 'l', 'l', 'o'})});
    EXPECT_EQ(app.loadedChunks, 0);
    EXPECT_EQ(panelText(kCloseButton), "C&lose");
    click(kCloseButton);
  });
  bool stillRunning = false;
  then([&] {
    // This step runs only if Close left the program running, so the flag stays false if the first
    // click ended it.
    stillRunning = app.hPanel != 0;
    EXPECT_EQ(app.playListCount, 0);
    EXPECT_EQ(panelText(kCloseButton), "&Exit");
  });
  EXPECT_EQ(runProgram(), 0);
  EXPECT_TRUE(stillRunning) << "Close ended the program";
}

TEST_F(Transport, AQuitRequestMetWhileSkipRunsTheQueueEndsTheProgram) {
  then([&] {
    addEntries({songFile("a.mid", Song(60)), songFile("b.mid", Song(62))});
    click(kSkipButton);
    // The close request comes while Skip is running the queue. runProgram must still return 0
    // rather than hang or keep going.
    EXPECT_TRUE(input::close(app.hPanel));  // handled while Skip runs the queue
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(Transport, SaveProposesTheOnlyEntrysNameWithTheSequenceExtension) {
  struct Case {
    std::vector<std::string> entries;
    const char* proposed;
  };
  // Cases: the stem keeps its spaces and loses a ".MID" written in capitals. A dot in a folder
  // name is not taken as an extension. Two entries give the pattern "*.vlq".
  const std::vector<Case> cases = {
      {{"/home/ana/Songs/My Song.MID"}, "My Song.vlq"},
      {{"/home/ana/Songs/v1.2/Song"}, "Song.vlq"},
      {{"/home/ana/a.mid", "/home/ana/b.mid"}, "*.vlq"},
  };
  for (const Case& c : cases) {
    then([&] {
      addEntries(c.entries);
      click(kSaveButton);
    });
    then([&] {
      const HWND chooser = WindowModel::activeModalDialog();
      EXPECT_EQ(text(chooser), "Save Vellato Sequence To:");
      EXPECT_EQ(text(GetDlgItem(chooser, CHOOSER_NAME_EDIT)), c.proposed);
      EXPECT_TRUE(input::click(GetDlgItem(chooser, IDCANCEL)));
    });
    then([&] {
      EXPECT_EQ(WindowModel::activeModalDialog(), 0);
      click(kCloseButton);
    });
  }
  EXPECT_EQ(runProgram(), 0);
}

// Names up to the file system's limit are saved, however little room is
// left beside them for a temporary name.
TEST_F(Transport, SaveTakesNamesAsLongAsTheFileSystemAllows) {
  std::vector<std::string> names;
  // The names are 248, 249 and 255 characters long, the last being the usual limit for one name.
  // So the temporary file written beside the target has little or no room for a longer name.
  for (size_t length : {248u, 249u, 255u}) names.push_back(std::string(length - 4, 'n') + ".vlq");
  then([&] { addEntries({songFile("a.mid", Song(60))}); });
  for (const std::string& name : names) {
    then([&] { click(kSaveButton); });
    then([&] { EXPECT_TRUE(confirmName(scratch.file(name))); });
    then([&] {
      EXPECT_EQ(WindowModel::activeModalDialog(), 0) << "no message: the file is saved";
      // A saved list begins with the first entry's path in brackets on its own line.
      EXPECT_EQ(scratch.read(name).rfind("[" + scratch.file("a.mid") + "]\r\n", 0), 0u) << name.size();
    });
  }
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(Transport, AFailedSaveSaysWhyAndLeavesTheOldFileAsItWas) {
  const std::string target = scratch.file("list.vlq");
  std::string before;
  // The steps are queued, not run at once. A replacing save expects the overwrite question first,
  // and that question must end with Yes.
  auto saveAs = [&](bool replacing) {
    then([&] { click(kSaveButton); });
    then([&] { EXPECT_TRUE(confirmName(target)); });
    if (replacing) {
      then([&] {
        platform::MessageBoxRecord asked;
        ASSERT_TRUE(platform::answerMessageBox(asked));
        EXPECT_EQ(asked.answer, IDYES) << asked.text;
      });
    }
  };
  then([&] { addEntries({songFile("a.mid", Song(60))}); });
  saveAs(false);
  then([&] {
    before = scratch.read("list.vlq");
    // The first save writes entry A followed by its chunk count.
    EXPECT_EQ(before.rfind("[" + scratch.file("a.mid") + "]\r\nChunks=3\r\n", 0), 0u) << before;
    addEntries({songFile("b.mid", Song(62))});
    // The next save's write step fails. The message below reports it as a full device.
    failReplaceStepForTesting(ReplaceStep::Write);
  });
  saveAs(true);
  then([&] {
    failReplaceStepForTesting(ReplaceStep::None);
    platform::MessageBoxRecord told;
    ASSERT_TRUE(platform::answerMessageBox(told));
    EXPECT_EQ(told.text, target + "\nThe play list was not saved: No space left on device.");
    EXPECT_EQ(told.caption, "Vellato");
    // The earlier file is byte for byte what it was before the failed save.
    EXPECT_EQ(scratch.read("list.vlq"), before);
    // No temporary file named after the target is left in the folder.
    EXPECT_EQ(scratch.listing().find("list.vlq."), std::string::npos) << "no temporary file is left";
  });
  EXPECT_EQ(runProgram(), 0);
  // Reset again after the run: if an assertion ended the steps before the reset at the top of the
  // last step, the failure would otherwise stay set for later tests.
  failReplaceStepForTesting(ReplaceStep::None);
}

}  // namespace
}  // namespace vellato::testing
