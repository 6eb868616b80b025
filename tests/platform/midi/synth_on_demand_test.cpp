// The built-in synthesizer's backend is loaded only when the synthesizer is
// opened: listing the devices, reading their names and volumes, and playing
// into the capture device load none of FluidSynth.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <fstream>
#include <string>

#include "platform/midi/midiout.h"
#include "platform/midi/synth_device.h"
#include "platform/testing/test_api.h"
#include "support/mapped_files.h"

namespace {

namespace testapi = vellato::testapi;

using vellato::testing::isMapped;

TEST(SynthOnDemand, NothingOfItLoadsUntilTheSynthesizerOpens) {
  ASSERT_FALSE(isMapped("libvellato-synth.so"));
  ASSERT_FALSE(isMapped("libfluidsynth"));

  const UINT synth = testapi::synthDeviceId();
  const UINT count = midiOutGetNumDevs();
  ASSERT_GT(count, synth);
  for (UINT id = 0; id < count; ++id) {
    MIDIOUTCAPS caps{};
    ASSERT_EQ(midiOutGetDevCaps(id, &caps, sizeof caps), MMSYSERR_NOERROR) << id;
    if (id == synth) {
      EXPECT_STREQ(caps.szPname, "Built-in Synthesizer");
    }
  }
  DWORD volume = 0;
  EXPECT_EQ(midiOutSetVolume(synth, 0x80008000u), MMSYSERR_NOERROR);
  EXPECT_EQ(midiOutGetVolume(synth, &volume), MMSYSERR_NOERROR);
  EXPECT_EQ(volume, 0x80008000u);

  testapi::installCaptureDevice(nullptr);
  HMIDIOUT out = 0;
  ASSERT_EQ(midiOutOpen(&out, MIDI_MAPPER, 0, 0, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(midiOutShortMsg(out, 0x643C90), MMSYSERR_NOERROR);
  EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
  EXPECT_EQ(testapi::capturedMessages().size(), 1u);
  EXPECT_FALSE(isMapped("libvellato-synth.so"));
  EXPECT_FALSE(isMapped("libfluidsynth"));

  // Opened (offline: no sound card needed), it loads, wherever its SoundFont is.
  testapi::useOfflineSynth(true);
  const UINT opened = midiOutOpen(&out, synth, 0, 0, 0);
  EXPECT_TRUE(isMapped("libvellato-synth.so"));
  EXPECT_TRUE(isMapped("libfluidsynth"));
  if (opened == MMSYSERR_NOERROR) {
    EXPECT_EQ(midiOutGetVolume(synth, &volume), MMSYSERR_NOERROR);
    EXPECT_EQ(volume, 0x80008000u) << "the volume set before the load is kept";
    midiOutClose(out);
  }
  testapi::useOfflineSynth(false);
}

// The module sits in "vellato" beside the platform library, built or installed.
TEST(SynthOnDemand, ModuleLiesBesideThePlatformLibrary) {
  const std::string path = vellato::midi::SynthDevice::modulePath();
  const std::string tail = "/vellato/libvellato-synth.so";
  ASSERT_GT(path.size(), tail.size());
  EXPECT_EQ(path.substr(path.size() - tail.size()), tail);
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
}

}  // namespace
