// The panel's spins, the position bar and the volume presets, driven as a
// user drives them: arrows held down and let go, the thumb dragged, buttons.
#include <gtest/gtest.h>

#include "app/resources/resources.h"
#include "app/support/program_fixture.h"
#include "platform/testing/test_api.h"
#include "platform/ui/dialog.h"
#include "platform/ui/input.h"
#include "platform/ui/window.h"
#include "platform/ui/window_model.h"
#include "support/playback_session.h"

namespace vellato::testing {
namespace {

namespace input = platform::input;
using platform::WindowModel;

using PanelSettings = ProgramTest;

TEST_F(PanelSettings, BeatsPerMinuteAppliesOnceWhenTheArrowIsLetGo) {
  // The scroll code sent, how many auto-repeat steps the arrow is held for, and the tempo text
  // expected after it is let go.
  struct Gesture {
    WORD code;
    int repeats;
    const char* shown;
  };
  // From the starting 120, five steps up give 125. The next 280 would give 405 but stop at 400.
  // Then 395 down would give 5 but stop at 10.
  const Gesture gestures[] = {
      {SB_LINEUP, 5, "125"},  {SB_LINEUP, 280, "400"},   // stops at 400
      {SB_LINEUP, 3, "400"},  {SB_LINEDOWN, 395, "10"},  // and at 10
      {SB_LINEDOWN, 1, "10"},
  };
  for (const Gesture& g : gestures) {
    then([&] {
      // Clearing the log first leaves only this gesture's calls, which must be a single _SetTempo.
      clearLibraryCalls();
      holdArrow(kTempoSpin, g.code, g.repeats);
    });
    then([&] {
      EXPECT_EQ(panelText(kTempoField), g.shown);
      // A gesture that changes nothing at a bound, such as the three steps at 400, still sends one
      // _SetTempo with the bound's value.
      EXPECT_EQ(libraryCallsTo({"_SetTempo"}), (std::vector<std::string>{"_SetTempo(" + std::string(g.shown) + ")"}));
      EXPECT_EQ(_GetTempo(), std::stoi(g.shown));
    });
  }
  EXPECT_EQ(runProgram(), 0);
}

// The keyboard reaches Beats/Min: Tab from the tempo percentage's arrows
// lands on its arrows, and a key held there is one gesture, taken when let go.
TEST_F(PanelSettings, BeatsPerMinuteFromTheKeyboard) {
  // The access key C puts focus on the tempo percentage's arrows.
  then([&] { EXPECT_TRUE(input::key(GetFocus(), 'C', input::kAlt)); });
  then([&] {
    EXPECT_EQ(GetFocus(), panelItem(kTempoPercentSpin));
    EXPECT_TRUE(input::key(GetFocus(), VK_TAB));
  });
  then([&] {
    EXPECT_EQ(GetFocus(), panelItem(kTempoSpin));
    clearLibraryCalls();
    // One key-down, four auto-repeat key-downs and a key-up make five steps, so 120 becomes 125.
    // The one _SetTempo comes only with the key-up.
    EXPECT_TRUE(input::keyDown(GetFocus(), VK_UP));
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(input::keyDown(GetFocus(), VK_UP, input::kNoModifier, true));
    EXPECT_TRUE(input::keyUp(GetFocus(), VK_UP));
  });
  then([&] {
    EXPECT_EQ(panelText(kTempoField), "125");
    EXPECT_EQ(libraryCallsTo({"_SetTempo"}), (std::vector<std::string>{"_SetTempo(125)"}));
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(PanelSettings, TempoPercentageStepsByTenWithinItsBounds) {
  struct Run {
    int16_t start;
    WORD code;
    std::vector<std::string> shown;  // after each press
  };
  // A step that would leave the range is refused, not cut to the bound. From 20, one step gives
  // 10, and the next would give 0, so 10 stays. From 105 the steps go down to 5, because 15 − 10
  // is still in range. From 290, one step gives 300, and 310 is refused.
  const Run runs[] = {
      // A percentage from an entry's saved settings keeps its odd step.
      {105, SB_LINEDOWN, {"95", "85", "75", "65", "55", "45", "35", "25", "15", "5", "5"}},
      {20, SB_LINEDOWN, {"10", "10"}},
      {290, SB_LINEUP, {"300", "300"}},
  };
  for (const Run& run : runs) {
    then([&] { _SetTempoPercent(run.start); });
    for (const std::string& shown : run.shown) {
      then([&] {
        clearLibraryCalls();
        // One press per step, so each value in the list is checked separately.
        holdArrow(kTempoPercentSpin, run.code, 1);
      });
      then([&] {
        EXPECT_EQ(panelText(kTempoPercentField), shown);
        EXPECT_EQ(_GetTempoPercent(), std::stoi(shown));
        // The percentage takes effect on the current tempo at every step.
        EXPECT_EQ(libraryCallsTo({"_SetTempo"}), (std::vector<std::string>{"_SetTempo(120)"}));
      });
    }
  }
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(PanelSettings, VolumeStaysWithinItsRangeAndTheDeviceFollows) {
  struct Gesture {
    WORD code;
    int repeats;
    const char* shown;
    uint32_t device;  // both words
  };
  // Each word of the device volume is the master volume times 512: 1 gives 0x0200 in each half and
  // 0 gives 0. Forty steps up stop at 127, and two hundred down stop at 0.
  const Gesture gestures[] = {
      {SB_LINEUP, 40, "127", 0xFE00FE00u},  // 127 * 512 = 65024 in each word
      {SB_LINEDOWN, 200, "0", 0u},
      {SB_LINEUP, 1, "1", 0x02000200u},
  };
  for (const Gesture& g : gestures) {
    then([&] {
      clearLibraryCalls();
      holdArrow(kVolumeSpin, g.code, g.repeats);
    });
    then([&] {
      EXPECT_EQ(panelText(kVolumeField), g.shown);
      EXPECT_EQ(app.panelVolume, std::stoi(g.shown));
      const std::vector<std::string> calls = libraryCallsTo({"_SetMasterVolume", "_SetMidiVolume"});
      // Other volume calls may come first; the last two must be the master volume and then the
      // device volume, in that order.
      ASSERT_GE(calls.size(), 2u);
      EXPECT_EQ(calls[calls.size() - 2], "_SetMasterVolume(" + std::string(g.shown) + ")");
      EXPECT_EQ(calls.back(), "_SetMidiVolume(" + std::to_string(g.device) + ")");
    });
  }
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(PanelSettings, BeatsPerMeasureRemeasuresTheSong) {
  struct Gesture {
    WORD code;
    int repeats;
    const char* beats;
  };
  // The song is in 4/4, so one step up gives 5 beats. Twenty more stop at 12, and twenty down stop
  // at 1.
  const Gesture gestures[] = {
      {SB_LINEUP, 1, "5"},
      {SB_LINEUP, 20, "12"},   // stops at 12
      {SB_LINEDOWN, 20, "1"},  // and at 1
  };
  std::vector<int16_t> lengths;
  then([&] {
    loadSong(plainSong(8));
    // The length before any change is kept as the baseline, for 4 beats a measure.
    lengths.push_back(app.songLength);
  });
  for (const Gesture& g : gestures) {
    then([&] { holdArrow(kBeatsSpin, g.code, g.repeats); });
    then([&] {
      EXPECT_EQ(panelText(kTimeSigNumerator), g.beats);
      EXPECT_EQ(_GetBeatsMeasure(), std::stoi(g.beats));
      EXPECT_EQ(app.songLength, _GetNumMeasures());
      EXPECT_EQ(panelText(kSongLength), std::to_string(app.songLength));
      const WindowModel* bar = WindowModel::find(panelItem(kPositionBar));
      EXPECT_EQ(bar->scrollMax(), app.songLength);
      EXPECT_EQ(bar->scrollPos(), _GetCurrMeasure());
      // After each change the current measure is worked out again from the tick under the new
      // measure length, and the bar's thumb follows it.
      EXPECT_EQ(_GetCurrMeasure(), _TicksToMeasure(_GetTicks()));
      lengths.push_back(app.songLength);
    });
  }
  EXPECT_EQ(runProgram(), 0);
  // Longer measures, fewer of them: 4, 5, 12 and 1 beats.
  ASSERT_EQ(lengths.size(), 4u);
  EXPECT_GT(lengths[0], lengths[1]);
  EXPECT_GT(lengths[1], lengths[2]);
  // One beat a measure gives more measures than the song's own four.
  EXPECT_GT(lengths[3], lengths[0]);
}

TEST_F(PanelSettings, PresetsStartAtTheirDefaults) {
  then([&] {
    EXPECT_EQ(app.presetNormal, 100);
    EXPECT_EQ(app.presetSoft, 60);
    EXPECT_EQ(app.presetMute, 30);
    // A preset sets the volume to its value, checks its own button alone, and moves focus to the
    // volume arrows.
    click(kMutePreset);
  });
  then([&] {
    EXPECT_EQ(panelText(kVolumeField), "30");
    EXPECT_TRUE(checked(app.hPanel, kMutePreset));
    EXPECT_FALSE(checked(app.hPanel, kNormalPreset));
    EXPECT_EQ(GetFocus(), panelItem(kVolumeSpin));
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(PanelSettings, PresetButtonStoresTheVolumeInTheSelectedPresetForTheNextStart) {
  then([&] { click(kSoftPreset); });
  // Soft starts at 60, and five steps up give 65.
  then([&] { holdArrow(kVolumeSpin, SB_LINEUP, 5); });
  // The Preset button stores the volume only in the preset that is checked; the other presets get
  // no profile entries.
  then([&] { click(kPresetButton); });
  then([&] {
    EXPECT_EQ(app.presetSoft, 65);
    EXPECT_EQ(profileValue("SoftVolume"), "65");
    EXPECT_EQ(profileValue("NormalVolume"), "");
    EXPECT_EQ(profileValue("MuteVolume"), "");
  });
  // The second run starts at the Normal volume of 100, while Soft keeps the 65 read back from the
  // profile.
  EXPECT_EQ(runProgram(), 0);
  then([&] {
    EXPECT_EQ(app.presetSoft, 65);
    EXPECT_EQ(panelText(kVolumeField), "100");
    click(kSoftPreset);
  });
  then([&] { EXPECT_EQ(panelText(kVolumeField), "65"); });
  EXPECT_EQ(runProgram(), 0);
}

// A hand-edited profile cannot push the master volume out of 0..127.
TEST_F(PanelSettings, PresetsFromTheProfileAreKeptWithinTheVolumeRange) {
  struct Case {
    const char* written;
    int16_t volume;
  };
  // Each case is a separate run, with both presets written before it. Values above 127 become 127
  // and negatives become 0. A value that is not a number falls back to the default: 100 for
  // Normal, which the panel starts with, and 60 for Soft.
  for (const Case& c : {Case{"500", 127}, Case{"-20", 0}, Case{"90", 90}, Case{"127", 127}, Case{"loud", 100}}) {
    writeProfile("NormalVolume", c.written);
    writeProfile("SoftVolume", c.written);
    then([&] {
      EXPECT_EQ(app.panelVolume, c.volume) << c.written;
      EXPECT_EQ(app.presetSoft, c.written == std::string("loud") ? 60 : c.volume) << c.written;
      EXPECT_EQ(panelText(kVolumeField), std::to_string(c.volume)) << c.written;
      // The master volume set at startup carries the value after it has been kept within range.
      EXPECT_EQ(libraryCallsTo({"_SetMasterVolume"}).back(), "_SetMasterVolume(" + std::to_string(c.volume) + ")");
    });
    EXPECT_EQ(runProgram(), 0);
  }
}

using PanelSettingsPlayback = ProgramTest;

TEST_F(PanelSettingsPlayback, BeatsPerMinuteStartsFromTheTempoTheSongSet) {
  then([&] {
    loadSong(plainSong(4, 90));
    _Play(0);  // the song's tempo event comes first
  });
  then([&] {
    // The field shows the 90 from the song's tempo event, so the next step starts from 90 and not
    // from 120.
    EXPECT_EQ(panelText(kTempoField), "90");
    clearLibraryCalls();
    holdArrow(kTempoSpin, SB_LINEUP, 1);
  });
  then([&] {
    EXPECT_EQ(panelText(kTempoField), "91");
    EXPECT_EQ(libraryCallsTo({"_SetTempo"}), (std::vector<std::string>{"_SetTempo(91)"}));
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(PanelSettingsPlayback, EveryTranspositionStepSilencesTheSoundingNotes) {
  then([&] {
    loadSong(plainSong(4));
    _Play(0);
    // Transposing waits until the first note-on, key 60, has sounded, so there is a note to
    // silence.
    ASSERT_TRUE(testing::advanceUntilSent(1, 100));
    ASSERT_EQ(testing::sentMessages().back(), (testing::Sent{0x90, 60, 100}));
    clearLibraryCalls();
    holdArrow(kTransposeSpin, SB_LINEUP, 1);
  });
  then([&] {
    EXPECT_EQ(panelText(kTransposeText), "1");
    // One step sends exactly one _AllOff, and every note that was sounding gets its release.
    EXPECT_EQ(libraryCallsTo({"_AllOff"}).size(), 1u);
    EXPECT_TRUE(testing::everyNoteReleased(testing::sentMessages()));
    clearLibraryCalls();
    // From 1, twenty-three steps reach the bound of 24, and the other seven stay there.
    holdArrow(kTransposeSpin, SB_LINEUP, 30);
  });
  then([&] {
    EXPECT_EQ(panelText(kTransposeText), "24");
    EXPECT_EQ(libraryCallsTo({"_AllOff"}).size(), 30u);  // the steps at the bound too
    clearLibraryCalls();
    // From 24, forty-eight steps reach −24, and the last twelve stay at the bound.
    holdArrow(kTransposeSpin, SB_LINEDOWN, 60);
  });
  then([&] {
    EXPECT_EQ(panelText(kTransposeText), "-24");
    EXPECT_EQ(_GetTranspose(), -24);
    EXPECT_EQ(libraryCallsTo({"_AllOff"}).size(), 60u);
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(PanelSettingsPlayback, PositionBarMovesByMeasures) {
  then([&] { loadSong(plainSong(6)); });
  then([&] {
    clearLibraryCalls();
    // Two steps down from the song's start move the position to measure 2.
    holdArrow(kPositionBar, SB_LINEDOWN, 2);
  });
  then([&] {
    // Stopped: the song stays stopped, ready to resume from there.
    EXPECT_EQ(panelText(kCurrentMeasure), "2");
    // Once the song stands past its start, Play reads Resume, though nothing was stopped or
    // resumed.
    EXPECT_EQ(panelText(kPlayButton), "&Resume");
    EXPECT_TRUE(libraryCallsTo({"_StopPlay", "_ResumePlay"}).empty());
    holdArrow(kPositionBar, SB_LINEUP, 5);  // stops at 0
  });
  then([&] {
    EXPECT_EQ(panelText(kCurrentMeasure), "0");
    EXPECT_EQ(panelText(kPlayButton), "&Play");
    // Going back to measure 0 makes the button read Play again; more steps than the song's length
    // stop at its last measure.
    holdArrow(kPositionBar, SB_LINEDOWN, app.songLength + 3);  // and at the song's length
  });
  then([&] {
    EXPECT_EQ(panelText(kCurrentMeasure), std::to_string(app.songLength));
    EXPECT_EQ(WindowModel::find(panelItem(kPositionBar))->scrollPos(), app.songLength);
    // The shaft does nothing.
    clearLibraryCalls();
    // A page code followed by SB_ENDSCROLL is what a click on the shaft sends.
    EXPECT_TRUE(input::scroll(panelItem(kPositionBar), SB_PAGEUP));
    EXPECT_TRUE(input::scroll(panelItem(kPositionBar), SB_ENDSCROLL));
  });
  then([&] {
    EXPECT_EQ(panelText(kCurrentMeasure), std::to_string(app.songLength));
    EXPECT_TRUE(libraryCallsTo({"_SetCurrMeasure", "_StopPlay"}).empty());
  });
  EXPECT_EQ(runProgram(), 0);
}

// A click on the shaft moves nothing: the song that plays goes on, the one
// paused stays paused, and the Play button's caption says so.
TEST_F(PanelSettingsPlayback, AClickOnTheShaftLeavesPlayAndTheCaptionAlone) {
  // A shaft click is a page code followed by the end of the scroll.
  const auto shaftClick = [&](WORD code) {
    EXPECT_TRUE(input::scroll(panelItem(kPositionBar), code));
    EXPECT_TRUE(input::scroll(panelItem(kPositionBar), SB_ENDSCROLL));
  };
  then([&] {
    loadSong(plainSong(8));
    click(kPlayButton);
  });
  then([&] {
    // A tenth of a second of play keeps the song in its first measure.
    testapi::advanceMilliseconds(100);
    clearLibraryCalls();
    shaftClick(SB_PAGEDOWN);
  });
  then([&] {
    EXPECT_NE(_TestPlay(), 0);
    EXPECT_EQ(panelText(kPlayButton), "&Pause");
    // A shaft click during play neither stops, resumes nor moves the song.
    EXPECT_TRUE(libraryCallsTo({"_StopPlay", "_ResumePlay", "_SetCurrMeasure"}).empty());
    click(kPlayButton);  // paused in its first measure
  });
  then([&] {
    EXPECT_EQ(panelText(kPlayButton), "&Resume");
    shaftClick(SB_PAGEUP);
  });
  then([&] {
    EXPECT_NE(_IsPaused(), 0);
    EXPECT_EQ(panelText(kPlayButton), "&Resume");
    // Pressing the button resumes the song, as its caption says.
    click(kPlayButton);  // the Resume it says
  });
  then([&] {
    EXPECT_NE(_TestPlay(), 0);
    EXPECT_EQ(panelText(kPlayButton), "&Pause");
  });
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(PanelSettingsPlayback, DraggingDuringPlayPausesAndResumesFromTheNewMeasure) {
  then([&] {
    loadSong(plainSong(8));
    _Play(0);
    clearLibraryCalls();
    // Dragging the thumb to 5 during play makes the panel stop, move and resume once.
    EXPECT_TRUE(input::dragThumb(panelItem(kPositionBar), 5));
  });
  then([&] {
    EXPECT_EQ(libraryCallsTo({"_StopPlay", "_SetCurrMeasure", "_ResumePlay"}),
              (std::vector<std::string>{"_StopPlay()", "_SetCurrMeasure(5)", "_ResumePlay()"}));
    EXPECT_EQ(panelText(kCurrentMeasure), "5");
    EXPECT_NE(_TestPlay(), 0);
    // The flag that marks a resume after the drag is cleared again once play has resumed.
    EXPECT_EQ(app.resumeAfterScroll, 0);
  });
  EXPECT_EQ(runProgram(), 0);
}

}  // namespace
}  // namespace vellato::testing
