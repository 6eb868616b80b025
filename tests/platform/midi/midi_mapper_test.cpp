// The MIDI mapper's choice: the device named in the profile, else the
// built-in synthesizer, else the first port.
#include <gtest/gtest.h>

#include <string>

#include "platform/files/profile.h"
#include "platform/midi/midi_device_list.h"
#include "platform/midi/midiout.h"
#include "platform/testing/test_api.h"
#include "support/scratch_folder.h"

namespace {

namespace testapi = vellato::testapi;
using vellato::testing::ScopedEnv;
using vellato::testing::ScratchFolder;

// The device that the mapper opened: the only one that another open finds taken.
UINT openedDevice() {
  for (UINT id = 0; id < midiOutGetNumDevs(); ++id) {
    HMIDIOUT probe = 0;
    UINT result = midiOutOpen(&probe, id, 0, 0, 0);
    if (result == MMSYSERR_ALLOCATED) return id;
    if (result == MMSYSERR_NOERROR) midiOutClose(probe);
  }
  return MIDI_MAPPER;
}

class MidiMapper : public ::testing::Test {
 protected:
  void SetUp() override {
    captureId_ = testapi::installCaptureDevice(nullptr);
    testapi::useDefaultMidiMapper();
    testapi::useOfflineSynth(true);
  }
  void TearDown() override {
    testapi::useSoundFont(nullptr);
    testapi::useOfflineSynth(false);
  }
  ScratchFolder folder_;
  ScopedEnv profile_{"VELLATO_PROFILE", folder_.file("vellato.ini").c_str()};
  UINT captureId_ = 0;
};

TEST_F(MidiMapper, PrefersTheDeviceNamedInTheProfile) {
  struct Case {
    const char* named;
    bool expectCapture;
  };
  const Case cases[] = {{"MIDI Capture", true}, {"midi capture", true}, {"No Such Device", false}};
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteProfileString(MIDI_MAPPER_PROFILE_SECTION, MIDI_MAPPER_PROFILE_KEY, c.named));
    HMIDIOUT out = 0;
    UINT result = midiOutOpen(&out, MIDI_MAPPER, 0, 0, 0);
    ASSERT_EQ(result, MMSYSERR_NOERROR) << c.named;
    EXPECT_EQ(openedDevice() == captureId_, c.expectCapture) << c.named;
    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
  }
}

// A program remembers a device by the name it was shown, which the device's
// capabilities cut to 31 characters.
TEST(MidiMapperNames, TheRememberedNameMayBeTheCutOne) {
  const std::string longName = "Midi Through:Midi Through Port-0";  // 32 characters
  const std::string shown = longName.substr(0, 31);
  struct Case {
    std::string device;
    const char* remembered;
    bool matches;
  };
  const Case cases[] = {
      {"MIDI Capture", "MIDI Capture", true},
      {"MIDI Capture", "midi CAPTURE", true},
      {"MIDI Capture", "MIDI Captur", false},  // cut short, not at 31
      {"MIDI Capture", "MIDI Capture 2", false},
      {longName, shown.c_str(), true},  // as its capabilities show it
      {longName, longName.c_str(), true},
      {longName + "1", shown.c_str(), true},
      {"Midi Through:Midi Through Port", shown.c_str(), false},
      {"MIDI Capture", "", false},
      {"MIDI Capture", nullptr, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vellato::midi::isRememberedName(c.device, c.remembered), c.matches)
        << c.device << " / " << (c.remembered != nullptr ? c.remembered : "null");
  }
}

TEST_F(MidiMapper, TakesTheSynthesizerWithoutAProfileChoice) {
  HMIDIOUT out = 0;
  ASSERT_EQ(midiOutOpen(&out, MIDI_MAPPER, 0, 0, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(openedDevice(), testapi::synthDeviceId());
  // The mapper's volume is the volume of the device it opened.
  EXPECT_EQ(midiOutSetVolume(MIDI_MAPPER, 0x20002000), MMSYSERR_NOERROR);
  DWORD volume = 0;
  EXPECT_EQ(midiOutGetVolume(testapi::synthDeviceId(), &volume), MMSYSERR_NOERROR);
  EXPECT_EQ(volume, 0x20002000u);
  midiOutSetVolume(testapi::synthDeviceId(), 0xFFFFFFFF);
  EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
}

TEST_F(MidiMapper, FallsBackToTheFirstPortWhenTheSynthesizerCannotOpen) {
  testapi::useSoundFont(folder_.file("missing.sf2").c_str());
  HMIDIOUT out = 0;
  UINT result = midiOutOpen(&out, MIDI_MAPPER, 0, 0, 0);
  if (testapi::synthDeviceId() == 0) {
    // No ALSA ports here: the synthesizer's own code comes back.
    EXPECT_EQ(result, MIDIERR_INVALIDSETUP);
    EXPECT_EQ(out, 0);
  } else if (result == MMSYSERR_NOERROR) {
    EXPECT_EQ(openedDevice(), 0u);
    midiOutClose(out);
  }
}

}  // namespace
