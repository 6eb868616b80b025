// The ALSA ports (their module, the ALSA library and RtMidi) are loaded only
// when a device number or a port is needed: a process whose MIDI mapper goes
// to the capture device plays without them. The device list is built at the
// first MIDI call of the process, so this test has its executable to itself.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/midi/midiout.h"
#include "platform/testing/test_api.h"
#include "support/mapped_files.h"
#include "support/scratch_folder.h"

namespace {

namespace testapi = vellato::testapi;

using vellato::testing::isMapped;

TEST(PortsOnDemand, CaptureAsTheMapperLoadsNoPortLibraryUntilTheDevicesAreCounted) {
  ASSERT_FALSE(isMapped("libvellato-alsa.so"));
  ASSERT_FALSE(isMapped("libasound"));
  vellato::testing::ScratchFolder folder;
  vellato::testing::ScopedEnv capture("VELLATO_MIDI_CAPTURE", folder.file("out.txt").c_str());
  testapi::useVirtualTime();

  HMIDIOUT out = 0;
  ASSERT_EQ(midiOutOpen(&out, MIDI_MAPPER, 0, 0, 0), MMSYSERR_NOERROR);
  DWORD volume = 0;
  EXPECT_EQ(midiOutSetVolume(MIDI_MAPPER, 0x40004000u), MMSYSERR_NOERROR);
  EXPECT_EQ(midiOutGetVolume(MIDI_MAPPER, &volume), MMSYSERR_NOERROR);
  ASSERT_EQ(midiOutShortMsg(out, 0x643C90), MMSYSERR_NOERROR);
  ASSERT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
  EXPECT_EQ(folder.read("out.txt"), "0 90 3C 64\n");
  EXPECT_EQ(midiCaptureFileError(), 0);
  EXPECT_FALSE(isMapped("libvellato-alsa.so"));
  EXPECT_FALSE(isMapped("libasound"));
  EXPECT_FALSE(isMapped("librtmidi"));

  // Counting the devices lists the ports, which come first.
  const UINT count = midiOutGetNumDevs();
  EXPECT_TRUE(isMapped("libvellato-alsa.so"));
  ASSERT_EQ(count, testapi::synthDeviceId() + 2) << "ports, synthesizer, capture";
  MIDIOUTCAPS caps{};
  ASSERT_EQ(midiOutGetDevCaps(count - 1, &caps, sizeof caps), MMSYSERR_NOERROR);
  EXPECT_STREQ(caps.szPname, "MIDI Capture");
  ASSERT_EQ(midiOutGetDevCaps(testapi::synthDeviceId(), &caps, sizeof caps), MMSYSERR_NOERROR);
  EXPECT_STREQ(caps.szPname, "Built-in Synthesizer");
  testapi::useRealTime();
}

}  // namespace
