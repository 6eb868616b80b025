// VELLATO_MIDI_CAPTURE adds the capture device and makes it the mapper. The
// device list is built at the first MIDI call of the process, so this test
// has its executable to itself.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/midi/midiout.h"
#include "platform/testing/test_api.h"
#include "support/scratch_folder.h"

namespace {

namespace testapi = vellato::testapi;

TEST(MidiCaptureEnvironment, NamesTheFileAndMakesCaptureTheMapper) {
  vellato::testing::ScratchFolder folder;
  vellato::testing::ScopedEnv capture("VELLATO_MIDI_CAPTURE", folder.file("out.txt").c_str());
  testapi::useVirtualTime();
  UINT count = midiOutGetNumDevs();
  ASSERT_EQ(count, testapi::synthDeviceId() + 2) << "ports, synthesizer, capture";
  MIDIOUTCAPS caps{};
  ASSERT_EQ(midiOutGetDevCaps(count - 1, &caps, sizeof caps), MMSYSERR_NOERROR);
  EXPECT_STREQ(caps.szPname, "MIDI Capture");

  HMIDIOUT out = 0;
  ASSERT_EQ(midiOutOpen(&out, MIDI_MAPPER, 0, 0, 0), MMSYSERR_NOERROR);
  testapi::advanceMilliseconds(12);
  ASSERT_EQ(midiOutShortMsg(out, 0x7F2399), MMSYSERR_NOERROR);
  ASSERT_EQ(midiOutReset(out), MMSYSERR_NOERROR);
  ASSERT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
  EXPECT_EQ(folder.read("out.txt"), "12000 99 23 7F\n");
  testapi::useRealTime();
}

}  // namespace
