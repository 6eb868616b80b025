// The program while the built-in synthesizer loads its SoundFont, and the
// SoundFont chosen from the panel's system menu, run through the real
// program with FluidSynth replaced by a recording stand-in (support/fake_synth.h):
// the panel is up at once and says what loads, Play waits, a Play from
// outside is kept for when it is ready, the choice goes into the profile
// once it loaded, and a file that is no usable SoundFont is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/panel/soundfont_command.h"
#include "app/resources/resources.h"
#include "app/support/program_fixture.h"
#include "platform/choosers/file_chooser.h"
#include "platform/headless/headless_frontend.h"
#include "platform/midi/midiout.h"
#include "platform/testing/test_api.h"
#include "platform/ui/dialog.h"
#include "platform/ui/input.h"
#include "platform/ui/window.h"
#include "platform/ui/window_model.h"
#include "support/chooser_folders.h"
#include "support/fake_synth.h"
#include "support/test_soundfont.h"

namespace vellato::testing {
namespace {

namespace input = platform::input;
using platform::WindowModel;

class SoundFontInProgram : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    for (const char* name : {"a.sf2", "b.sf2", "broken.sf2"}) {
      std::filesystem::copy_file(testSoundFont(), scratch.file(name));
    }
    scratch.write("notes.sf2", "not a SoundFont");
    fake_.failLoadsOf("broken.sf2");
    // Until a step lets them go, so that no notice comes before a step waits for it.
    fake_.holdLoads(true);
  }
  void TearDown() override {
    fake_.release();
    waitWhileSynthLoads();
    testapi::installCaptureDevice(nullptr);
    ProgramTest::TearDown();
  }
  // The loads held are let go, and the loading thread's notice is queued for the panel.
  void waitForNotice() {
    fake_.release();
    ASSERT_NE(waitWhileSynthLoads(), SYNTH_LOADING);
    MSG msg{};
    for (int i = 0; i < 5000; ++i) {
      if (PeekMessage(&msg, app.hPanel, app.synthNoticeMsg, app.synthNoticeMsg, PM_NOREMOVE | PM_NOYIELD)) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    FAIL() << "no notice from the synthesizer";
  }
  static bool itemGreyed(UINT command) {
    for (const platform::MenuItem& item : WindowModel::find(app.hPanel)->systemMenu()) {
      if (item.id == command) return item.grayed;
    }
    ADD_FAILURE() << "no item " << command;
    return true;
  }
  // "SoundFont…" picked, the chooser's name field confirmed with `name`.
  void chooseSoundFont(const std::string& name) {
    then([] { EXPECT_TRUE(input::systemMenuCommand(app.hPanel, kSoundFontCommand)); });
    then([this, name] {
      const HWND chooser = WindowModel::activeModalDialog();
      EXPECT_EQ(text(chooser), "Choose a SoundFont");
      EXPECT_EQ(itemTexts(GetDlgItem(chooser, CHOOSER_TYPE_COMBO)), (std::vector<std::string>{"SoundFonts"}));
      EXPECT_EQ(text(GetDlgItem(chooser, CHOOSER_FOLDER_TEXT)), scratch.path()) << "where the SoundFont in use is";
      EXPECT_TRUE(confirmName(name));
    });
  }

  ScopedEnv soundFont_{"VELLATO_SOUNDFONT", scratch.file("a.sf2").c_str()};
  FakeSynth fake_;
};

TEST_F(SoundFontInProgram, ThePanelIsUpAtOnceAndPlayWaitsForTheSoundFont) {
  testapi::useDefaultMidiMapper();  // the mapper takes the synthesizer
  then([&] {
    EXPECT_EQ(panelText(kDeviceStatus), "Loading a.sf2");
    loadSong(plainSong(2));
  });
  then([&] {
    EXPECT_FALSE(enabled(kPlayButton)) << "grey while the output loads";
    EXPECT_TRUE(enabled(kStopButton));
    // A Play from outside the panel (--play, another copy) comes as Skip posts it.
    PostMessage(app.hPanel, WM_COMMAND, kPlayButton, 0);
  });
  then([&] {
    EXPECT_EQ(_TestPlay(), 0) << "kept for when the synthesizer is ready";
    waitForNotice();
  });
  then([&] {
    EXPECT_EQ(panelText(kDeviceStatus), "MIDI_MAPPER");
    EXPECT_NE(_TestPlay(), 0) << "the Play asked for plays now";
    EXPECT_EQ(panelText(kPlayButton), "&Pause");
    EXPECT_TRUE(fake_.waitFor("90 3C 64")) << "the song reaches the synthesizer";
    click(kStopButton);
  });
  EXPECT_EQ(runProgram(), 0);
  const std::vector<std::string> log = fake_.log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0], "load a.sf2");
}

TEST_F(SoundFontInProgram, WithoutAudioOutputTheStatusLineSaysSo) {
  testapi::useDefaultMidiMapper();
  fake_.audioStarts(false);
  then([&] { waitForNotice(); });
  then([&] {
    EXPECT_EQ(panelText(kDeviceStatus), "No audio output");
    click(kConfigureButton);
  });
  then([&] {
    const HWND dialog = WindowModel::activeModalDialog();
    EXPECT_EQ(text(GetDlgItem(dialog, kSoundFontLine)), "SoundFont: a.sf2 (no audio output)");
    EXPECT_TRUE(input::click(GetDlgItem(dialog, IDCANCEL)));
  });
  EXPECT_EQ(runProgram(), 0);
}

// Chosen, loaded, kept: the profile holds it and the configuration dialog names it.
TEST_F(SoundFontInProgram, AChosenSoundFontIsKeptOnceItLoaded) {
  then([&] { EXPECT_FALSE(itemGreyed(kSoundFontCommand)); });
  chooseSoundFont("b.sf2");
  then([&] { waitForNotice(); });
  then([&] {
    EXPECT_EQ(profileValue(SYNTH_SOUNDFONT_PROFILE_KEY), scratch.file("b.sf2"));
    click(kConfigureButton);
  });
  then([&] {
    const HWND dialog = WindowModel::activeModalDialog();
    EXPECT_EQ(text(GetDlgItem(dialog, kSoundFontLine)), "SoundFont: b.sf2");
    EXPECT_TRUE(input::click(GetDlgItem(dialog, IDCANCEL)));
  });
  EXPECT_EQ(runProgram(), 0);
  EXPECT_TRUE(platform::headlessFrontEnd().messageBoxes().empty());
  const std::vector<std::string> log = fake_.log();
  EXPECT_NE(std::find(log.begin(), log.end(), "load b.sf2"), log.end());
}

TEST_F(SoundFontInProgram, AFileThatIsNoUsableSoundFontIsRefused) {
  writeProfile(SYNTH_SOUNDFONT_PROFILE_KEY, scratch.file("a.sf2").c_str());
  std::vector<std::string> told;
  const auto answer = [&] {
    platform::MessageBoxRecord box;
    ASSERT_TRUE(platform::answerMessageBox(box));
    told.push_back(box.text);
  };
  chooseSoundFont("notes.sf2");  // refused at once: not a SoundFont at all
  then(answer);
  chooseSoundFont("broken.sf2");  // refused once it failed to load
  then([&] { waitForNotice(); });
  then(answer);
  then([&] { EXPECT_TRUE(waitForSynthState(SYNTH_READY)) << "the SoundFont before comes back"; });
  EXPECT_EQ(runProgram(), 0);
  const std::string why = "\nThis file is not a usable SoundFont; the SoundFont in use stays.";
  EXPECT_EQ(told, (std::vector<std::string>{scratch.file("notes.sf2") + why, scratch.file("broken.sf2") + why}));
  EXPECT_EQ(profileValue(SYNTH_SOUNDFONT_PROFILE_KEY), scratch.file("a.sf2"));
  SYNTHSTATE now{};
  midiSynthGetState(&now);
  EXPECT_EQ(std::string(now.szSoundFont), scratch.file("a.sf2"));
}

TEST_F(SoundFontInProgram, TheItemIsGreyedWhileASongPlays) {
  then([&] {
    const std::vector<platform::MenuItem>& items = WindowModel::find(app.hPanel)->systemMenu();
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(items[1].text, "SoundFont\xE2\x80\xA6") << "beside Render to WAV";
    loadSong(plainSong(2));
  });
  then([&] { click(kPlayButton); });
  then([&] {
    EXPECT_TRUE(itemGreyed(kSoundFontCommand));
    EXPECT_FALSE(input::systemMenuCommand(app.hPanel, kSoundFontCommand));
    click(kStopButton);
  });
  then([&] { EXPECT_FALSE(itemGreyed(kSoundFontCommand)); });
  EXPECT_EQ(runProgram(), 0);
}

}  // namespace
}  // namespace vellato::testing
