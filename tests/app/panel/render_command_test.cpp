// "Render to WAV…" of the panel's system menu, run through the real program:
// the item and when it is refused, the save chooser, the file it renders with
// the live settings of the panel and the track dialog, the status box and its
// Cancel, and a file that cannot be written.
#include <errno.h>
#include <sndfile.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/app.h"
#include "app/panel/render_command.h"
#include "app/resources/resources.h"
#include "app/support/dialogs_fixture.h"
#include "platform/choosers/file_chooser.h"
#include "platform/headless/headless_frontend.h"
#include "platform/testing/test_api.h"
#include "platform/ui/dialog.h"
#include "platform/ui/frontend.h"
#include "platform/ui/input.h"
#include "platform/ui/window.h"
#include "platform/ui/window_model.h"
#include "support/audio_reading.h"
#include "support/chooser_folders.h"

namespace vellato::testing {
namespace {

namespace input = platform::input;
using platform::WindowModel;

class RenderToWav : public DialogsTest {
 protected:
  void SetUp() override { DialogsTest::SetUp(); }
  void TearDown() override {
    testapi::failFileWritesAfter(-1, 0);
    DialogsTest::TearDown();
  }

  static bool itemGreyed() {
    const std::vector<platform::MenuItem>& items = WindowModel::find(app.hPanel)->systemMenu();
    return items.empty() || items[0].grayed;
  }
  // The item picked, then in the save chooser the type and the name: the
  // render runs when the chooser ends.
  void renderAs(const char* type, const std::string& name) {
    then([] { EXPECT_TRUE(input::systemMenuCommand(app.hPanel, kRenderCommand)); });
    then([this, type, name] {
      const HWND chooser = WindowModel::activeModalDialog();
      EXPECT_EQ(text(chooser), "Render To:");
      const std::vector<std::string> types = itemTexts(GetDlgItem(chooser, CHOOSER_TYPE_COMBO));
      EXPECT_EQ(types, (std::vector<std::string>{"Wave Files", "FLAC Files"}));
      EXPECT_EQ(text(GetDlgItem(chooser, CHOOSER_NAME_EDIT)), "song.wav") << "the song's name, as WAV";
      const auto at = std::find(types.begin(), types.end(), type);
      ASSERT_NE(at, types.end());
      EXPECT_TRUE(input::chooseItem(GetDlgItem(chooser, CHOOSER_TYPE_COMBO), static_cast<int16_t>(at - types.begin())));
      EXPECT_TRUE(confirmName(name));
    });
  }
  Audio read(const std::string& name) {
    Audio audio;
    EXPECT_TRUE(readAudio(scratch.file(name), audio)) << name;
    return audio;
  }
  // A flute's A on every beat of two measures of 4/4 at 120 beats a minute (4 s).
  static Bytes FluteSong() { return Song({{{0, 73, 69}}}, 2); }
  static HWND statusBox() {
    for (HWND top : WindowModel::topLevelWindows()) {
      if (WindowModel::find(top)->text() == "Render to WAV") return top;
    }
    return 0;
  }
};

TEST_F(RenderToWav, TheItemIsGreyedWithoutASongAndWhileOnePlays) {
  then([&] {
    const std::vector<platform::MenuItem>& items = WindowModel::find(app.hPanel)->systemMenu();
    ASSERT_GE(items.size(), 2u) << "Render to WAV… first, SoundFont… beside it, then the play modes and views";
    EXPECT_EQ(items[0].text, "Render to WAV\xE2\x80\xA6");
    EXPECT_TRUE(itemGreyed()) << "no song";
    EXPECT_FALSE(input::systemMenuCommand(app.hPanel, kRenderCommand));
    openWithSong(FluteSong());
  });
  then([&] {
    EXPECT_FALSE(itemGreyed());
    click(kPlayButton);
  });
  then([&] {
    EXPECT_TRUE(itemGreyed()) << "playing";
    EXPECT_FALSE(input::systemMenuCommand(app.hPanel, kRenderCommand));
    PostMessage(app.hPanel, WM_SYSCOMMAND, kRenderCommand, 0);  // the command itself refuses too
  });
  then([&] {
    EXPECT_EQ(WindowModel::activeModalDialog(), 0) << "no chooser";
    click(kStopButton);
  });
  then([&] {
    EXPECT_FALSE(itemGreyed());
    addEntries({songFile("second.mid", FluteSong())});
  });
  then([&] { EXPECT_TRUE(input::chooseItem(GetDlgItem(app.hPanel, kPlayList), 1)); });
  then([&] {
    EXPECT_EQ(app.currentEntry, 1);
    EXPECT_FALSE(itemGreyed()) << "another entry chosen from the play list";
  });
  EXPECT_EQ(runProgram(), 0);
  EXPECT_EQ(scratch.listing().find(".wav"), std::string::npos);
}

// The song from its start in the chosen file type; the panel's transposition
// and the track dialog's channel mute are heard in it.
TEST_F(RenderToWav, RendersTheSongWithTheLiveSettings) {
  then([&] { openWithSong(FluteSong()); });
  renderAs("Wave Files", "plain");
  then([&] { holdArrow(kTransposeSpin, SB_LINEUP, 12); });
  renderAs("FLAC Files", "octave");
  then([&] {
    holdArrow(kTransposeSpin, SB_LINEDOWN, 12);
    showTrack(2);
  });
  then([&] { clickTrack(kChannelMuteBox); });
  renderAs("Wave Files", "muted");
  then([&] {
    EXPECT_EQ(statusBox(), 0) << "the status box is gone";
    EXPECT_TRUE(IsWindowEnabled(app.hPanel));
  });
  EXPECT_EQ(runProgram(), 0);

  const Audio plain = read("plain.wav");
  const Audio octave = read("octave.flac");
  const Audio muted = read("muted.wav");
  EXPECT_EQ(plain.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  EXPECT_EQ(octave.format, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
  EXPECT_GE(plain.frames(), 4u * 44100u) << "the whole song";
  const double low = strongestFrequency(plain, 0.5, 1.5, 200, 2000);
  EXPECT_NEAR(low, 440, 10);
  EXPECT_NEAR(strongestFrequency(octave, 0.5, 1.5, 200, 2000), 2 * low, 10);
  EXPECT_GT(rms(plain, 0.5, 3.5), 0.005);
  EXPECT_EQ(rms(muted, 0, 10), 0.0) << "the muted channel is the song's only one";
}

// The status box shows the progress and its Cancel stops the render: no
// file, the panel back, the output reopened. A paused song ends first.
TEST_F(RenderToWav, CancelInTheStatusBoxKeepsNothing) {
  std::string progress;
  then([&] { openWithSong(FluteSong()); });
  then([&] { click(kPlayButton); });
  then([&] {
    testapi::advanceMilliseconds(500);
    click(kPlayButton);  // pause
  });
  then([&] {
    EXPECT_NE(_IsPaused(), 0);
    platform::headlessFrontEnd().addBusyStep([&] {
      ASSERT_NE(statusBox(), 0);
      EXPECT_FALSE(IsWindowEnabled(app.hPanel)) << "the panel waits";
      progress = text(GetDlgItem(statusBox(), kRenderProgress));
      EXPECT_TRUE(input::click(GetDlgItem(statusBox(), IDCANCEL)));
    });
    clearLibraryCalls();
  });
  renderAs("Wave Files", "cancelled");
  then([&] {
    EXPECT_EQ(statusBox(), 0);
    EXPECT_TRUE(IsWindowEnabled(app.hPanel));
    EXPECT_EQ(_IsPaused(), 0);
    EXPECT_EQ(panelText(kPlayButton), "&Play");
    const std::vector<std::string> opens = libraryCallsTo({"_OpenMidi"});
    ASSERT_FALSE(opens.empty());
    EXPECT_EQ(opens.back(), "_OpenMidi(-1)") << "back to the user's output";
  });
  EXPECT_EQ(runProgram(), 0);
  EXPECT_EQ(progress.rfind("Rendering cancelled.wav: ", 0), 0u) << progress;
  EXPECT_EQ(scratch.listing().find("cancelled"), std::string::npos) << scratch.listing();
}

TEST_F(RenderToWav, AFileThatCannotBeWrittenIsReported) {
  then([&] {
    openWithSong(FluteSong());
    testapi::failFileWritesAfter(0, ENOSPC);
  });
  renderAs("Wave Files", "full");
  then([&] {
    platform::MessageBoxRecord told;
    ASSERT_TRUE(platform::answerMessageBox(told));
    EXPECT_EQ(told.text,
              "The song was not rendered.\ncannot write " + scratch.file("full.wav") + ": No space left on device.");
    EXPECT_EQ(told.caption, "Vellato");
  });
  EXPECT_EQ(runProgram(), 0);
  EXPECT_EQ(scratch.listing().find("full"), std::string::npos) << scratch.listing();
}

}  // namespace
}  // namespace vellato::testing
