// The built-in synthesizer, rendered offline into buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/midi/midiout.h"
#include "platform/testing/test_api.h"
#include "support/scratch_folder.h"
#include "support/test_soundfont.h"

namespace {

namespace testapi = vellato::testapi;

// Frames per second of every offline render, used to turn durations into frame counts: kSampleRate
// / 5 is 8820 frames, a fifth of a second.
constexpr std::size_t kSampleRate = 44100;

// Largest absolute sample of an interleaved stereo buffer, skipping the first fromFrame frames.
// Each frame holds two floats, so the scan starts at index 2 * fromFrame. A buffer that is empty,
// or shorter than the skip, gives 0.
float peak(const std::vector<float>& samples, std::size_t fromFrame = 0) {
  float highest = 0;
  for (std::size_t i = 2 * fromFrame; i < samples.size(); ++i) {
    highest = std::max(highest, std::fabs(samples[i]));
  }
  return highest;
}

// Fills a zeroed buffer of two floats per frame from the synthesizer. A failed render is recorded
// as a non-fatal failure, and the zeros are still returned.
std::vector<float> render(std::size_t frames) {
  std::vector<float> samples(2 * frames, 0.0f);
  EXPECT_TRUE(testapi::renderSynth(samples.data(), frames));
  return samples;
}

class MidiSynth : public ::testing::Test {
 protected:
  // Each test starts on the offline synthesizer with no SoundFont chosen for the process.
  void SetUp() override {
    testapi::useOfflineSynth(true);
    testapi::useSoundFont(nullptr);
  }
  void TearDown() override {
    // out_ is 0 when open() failed or a test has already closed it, so only a handle still held is
    // closed here.
    if (out_ != 0) midiOutClose(out_);
    testapi::useSoundFont(nullptr);
    testapi::useOfflineSynth(false);
  }
  // A fatal assertion in this void helper returns only from open(), so the calling test goes on
  // after a failed open.
  void open() { ASSERT_EQ(midiOutOpen(&out_, testapi::synthDeviceId(), 0, 0, 0), MMSYSERR_NOERROR); }
  HMIDIOUT out_ = 0;
};

// The effects keep a faint floor (about 1e-8) to stay out of denormals, and
// their tail rings on after the voices stop: "silent" is 80 dB below the note.
constexpr float kSilentBelowNote = 1e-4f;

TEST_F(MidiSynth, HeldNoteSoundsUntilResetSilencesIt) {
  open();
  // The render comes before any open message is sent, so it checks the quiet start.
  EXPECT_LT(peak(render(kSampleRate / 10)), 1e-6f) << "silent before any note";
  ASSERT_EQ(midiOutShortMsg(out_, 0x10C0), MMSYSERR_NOERROR);  // an organ: it holds
  ASSERT_EQ(midiOutShortMsg(out_, 0x7F3C90), MMSYSERR_NOERROR);
  ASSERT_EQ(midiOutShortMsg(out_, 0x7F4090), MMSYSERR_NOERROR);
  float note = peak(render(kSampleRate / 5));
  EXPECT_GT(note, 0.01f);
  // The level must hold above half its first peak for a full second after the notes start.
  EXPECT_GT(peak(render(kSampleRate)), note / 2) << "still sounding a second later";
  ASSERT_EQ(midiOutReset(out_), MMSYSERR_NOERROR);
  // One and a half seconds are rendered, and the first second is skipped below so the effects'
  // tail can fade before the check.
  std::vector<float> after = render(3 * kSampleRate / 2);
  EXPECT_LT(peak(after, kSampleRate), note * kSilentBelowNote);
}

TEST_F(MidiSynth, VolumeIsTheGain) {
  open();
  // Each level is measured from a clean start: the note is reset and two seconds are rendered
  // away, so the tail of one note does not raise the next peak.
  auto noteLevel = [&](DWORD volume) {
    EXPECT_EQ(midiOutSetVolume(testapi::synthDeviceId(), volume), MMSYSERR_NOERROR);
    midiOutShortMsg(out_, 0x7F3C90);
    float level = peak(render(kSampleRate / 5));
    midiOutReset(out_);
    render(2 * kSampleRate);  // let the effects' tail die away
    return level;
  };
  float full = noteLevel(0xFFFFFFFF);
  // Each 16-bit half is 0x8000 of 0xFFFF, so the expected ratio is about 0.5; 0x40004000 below
  // gives about 0.25.
  float half = noteLevel(0x80008000);
  float quarter = noteLevel(0x40004000);
  EXPECT_GT(full, 0.01f);
  EXPECT_NEAR(half / full, 0.5f, 0.05f);
  EXPECT_NEAR(quarter / full, 0.25f, 0.03f);
  DWORD volume = 1;
  EXPECT_EQ(midiOutGetVolume(testapi::synthDeviceId(), &volume), MMSYSERR_NOERROR);
  EXPECT_EQ(volume, 0x40004000u);
  // The low word 0xFFFF is the left channel. Reading back 0xFFFFFFFF shows the high word 0x1234
  // replaced by the left value.
  EXPECT_EQ(midiOutSetVolume(testapi::synthDeviceId(), 0x1234FFFF), MMSYSERR_NOERROR);
  EXPECT_EQ(midiOutGetVolume(testapi::synthDeviceId(), &volume), MMSYSERR_NOERROR);
  EXPECT_EQ(volume, 0xFFFFFFFFu) << "one gain: the left half stands for both";
}

TEST_F(MidiSynth, StaysLoadedBetweenCloseAndOpen) {
  vellato::testing::ScratchFolder folder;
  std::string copy = folder.file("gm.sf2");
  std::filesystem::copy_file(vellato::testing::testSoundFont(), copy);
  testapi::useSoundFont(copy.c_str());
  open();
  ASSERT_EQ(midiOutClose(out_), MMSYSERR_NOERROR);
  // The handle is cleared so that TearDown does not close it a second time.
  out_ = 0;
  std::filesystem::remove(copy);
  // The file is gone, so this open can only work with what is still loaded.
  open();
  ASSERT_EQ(midiOutShortMsg(out_, 0x7F3C90), MMSYSERR_NOERROR);
  EXPECT_GT(peak(render(kSampleRate / 5)), 0.01f);
}

TEST_F(MidiSynth, OpenFailsWithACodeWithoutAUsableSoundFont) {
  vellato::testing::ScratchFolder folder;
  // A file that starts with RIFF but is not a SoundFont.
  folder.write("notes.sf2", "RIFF but not really a SoundFont");
  // The form of a SoundFont and nothing inside it.
  folder.write("empty.sf2", std::string("RIFF\x04\0\0\0sfbk", 12));
  // The last entry is the folder itself, a directory where a file is expected.
  const std::string bad[] = {folder.file("missing.sf2"), folder.file("notes.sf2"), folder.file("empty.sf2"),
                             folder.path()};
  for (const std::string& path : bad) {
    testapi::useSoundFont(path.c_str());
    HMIDIOUT out = 0;
    EXPECT_EQ(midiOutOpen(&out, testapi::synthDeviceId(), 0, 0, 0), MIDIERR_INVALIDSETUP) << path;
    // A refused open must leave the handle untouched at 0, and no render can run.
    EXPECT_EQ(out, 0);
    EXPECT_FALSE(testapi::renderSynth(std::vector<float>(2).data(), 1));
  }
  // With the choice cleared, an open must succeed again, so none of the refusals left the
  // synthesizer stuck.
  testapi::useSoundFont(nullptr);
  open();
}

}  // namespace
