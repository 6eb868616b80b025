// The demo song that ships with the repository, played through the library in
// virtual time: audibly through the built-in synthesizer (rendered offline),
// with its markers and lyrics in order, and with every note released.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "library/tonekit.h"
#include "platform/testing/test_api.h"
#include "platform/ui/window.h"
#include "support/recording_window.h"
#include "support/song_loading.h"

namespace {

namespace testapi = vellato::testapi;

const std::string kDemoSong = std::string(VELLATO_SOURCE_DIR) + "/examples/demo-song.mid";
constexpr uint32_t kStepMs = 100;
// The loop stops at this limit even if _TestPlay never reports the end, so a song that does not
// end still lets the test finish.
constexpr uint32_t kSongLimitMs = 30000;  // the song lasts 17.6 s

class DemoSong : public ::testing::Test {
 protected:
  // Virtual time is set up first, so the playback started later runs on the clock that
  // advanceMilliseconds moves.
  void SetUp() override {
    testapi::useVirtualTime();
    _InitMessageBuf();
    _MMDllStart();
    _InitNoteMap();
    _SetTempo(120);
    _SetMasterVolume(100);
    // The list box is a child of the panel with the id TONEKIT_TEXT_LIST; lines() reads the song's
    // text from it.
    list_ = CreateWindow("LISTBOX", "", WS_CHILD, 0, 0, 100, 100, panel_.hwnd(), TONEKIT_TEXT_LIST, 0, nullptr);
    _SetControlWnd(panel_.hwnd());
  }
  void TearDown() override {
    // Playback is stopped and the device and song are closed before the test hooks are reset.
    _TermPlay();
    _CloseMidi();
    _CloseMid();
    _SetControlWnd(0);
    testapi::useOfflineSynth(false);
    testapi::useDefaultMidiMapper();
  }

  // Plays to the end, calling `each` after every step of virtual time; the
  // virtual milliseconds it took.
  template <typename Each>
  uint32_t playToEnd(Each each) {
    // The demo song must load as six chunks.
    EXPECT_EQ(vellato::testing::loadSongFile(kDemoSong), 6);
    _Play(0);
    uint32_t spent = 0;
    // Each step moves virtual time by 100 ms, pumps the window messages and drains _DisplayMessage
    // until it returns 0, then calls the callback.
    while (_TestPlay() != 0 && spent < kSongLimitMs) {
      testapi::advanceMilliseconds(kStepMs);
      spent += kStepMs;
      vellato::testing::RecordingWindow::pump();
      while (_DisplayMessage() != 0) {
      }
      each();
    }
    return spent;
  }

  std::vector<std::string> lines() const {
    std::vector<std::string> all;
    const LRESULT count = SendMessage(list_, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      char text[160] = "";
      SendMessage(list_, LB_GETTEXT, static_cast<WPARAM>(i), PointerParam(text));
      all.emplace_back(text);
    }
    return all;
  }

  vellato::testing::RecordingWindow panel_;
  HWND list_ = 0;
};

TEST_F(DemoSong, SoundsThroughTheBuiltInSynthesizer) {
  testapi::useOfflineSynth(true);
  testapi::useSoundFont(nullptr);
  ASSERT_EQ(_OpenMidi(static_cast<int16_t>(testapi::synthDeviceId())), 0);
  // 8820 floats for the 4410 frames rendered at each step.
  std::vector<float> samples(2 * 4410);
  float loudest = 0;
  int soundingSteps = 0;
  const uint32_t spent = playToEnd([&] {
    ASSERT_TRUE(testapi::renderSynth(samples.data(), 4410));
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    loudest = std::max(loudest, peak);
    // A step counts as sounding when its peak passes 0.01. The song's 17.6 s gives about 176
    // steps, so more than 150 means sound nearly throughout.
    if (peak > 0.01f) ++soundingSteps;
  });
  EXPECT_EQ(_TestPlay(), 0) << "the song ends";
  EXPECT_GE(spent, 17000u);
  EXPECT_GT(loudest, 0.05f);
  EXPECT_GT(soundingSteps, 150) << "sound in nearly every tenth of a second";
}

TEST_F(DemoSong, ShowsItsTextInOrderAndReleasesEveryNote) {
  // Messages sent to the output are captured here and counted after playback.
  testapi::installCaptureDevice(nullptr);
  ASSERT_EQ(_OpenMidi(-1), 0);
  playToEnd([] {});
  EXPECT_EQ(_TestPlay(), 0);
  EXPECT_EQ(_GetNumMeasures(), 9);
  const std::vector<std::string> expected = {"[meas:   1] Vellato demo",
                                             "[meas:   1] Written for Vellato; free to use",
                                             "[meas:   1] Intro",
                                             "[meas:   5] Verse, a little faster",
                                             "[meas:   5] Play ",
                                             "[meas:   5] it ",
                                             "[meas:   5] a",
                                             "[meas:   5] gain, ",
                                             "[meas:   6] bright ",
                                             "[meas:   6] and ",
                                             "[meas:   6] clear, ",
                                             "[meas:   7] ev",
                                             "[meas:   7] ery ",
                                             "[meas:   7] note ",
                                             "[meas:   7] in ",
                                             "[meas:   8] End",
                                             "[meas:   8] time."};
  EXPECT_EQ(lines(), expected);

  std::map<int, int> sounding;
  int noteOns = 0;
  std::map<int, int> perChannel;
  for (const auto& m : testapi::capturedMessages()) {
    const int type = m.status & 0xF0;
    // Each key is the channel times 128 plus the note, so channel 9 note 36 gives 1188. operator[]
    // adds an entry at 0 for every message, including messages that are not notes.
    int& count = sounding[(m.status & 0x0F) * 128 + m.data1];
    if (type == 0x90 && m.data2 > 0) {
      count = std::max(count, 0) + 1;
      ++noteOns;
      ++perChannel[m.status & 0x0F];
    } else if (type == 0x80 || type == 0x90) {
      // Note-offs and zero-velocity note-ons count down but stop at 0, so a stray release leaves 0
      // rather than -1.
      count = std::max(count, 1) - 1;
    }
  }
  // Any count still above 0 is a note that was never released.
  for (const auto& [key, count] : sounding) EXPECT_EQ(count, 0) << "channel " << key / 128 << " note " << key % 128;
  // Melody 26; chords 14 x 3 + 3; bass 16 roots + 14 fifths; drums 7 measures
  // of 8 hi-hats, 2 snares and 2 kicks, 3 extra kicks, then crash and kick.
  EXPECT_EQ(noteOns, 26 + 45 + 30 + (7 * 12 + 3 + 2));
  // Notes came on in exactly four channels.
  EXPECT_EQ(perChannel.size(), 4u);
}

}  // namespace
