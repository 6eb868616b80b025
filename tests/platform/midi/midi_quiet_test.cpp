// Listing the devices and opening the synthesizer with real audio output
// print nothing and never hang, with or without a sound system.
#include <gtest/gtest.h>

#include "platform/midi/midiout.h"
#include "platform/testing/test_api.h"
#include "support/watchdog.h"

namespace {

namespace testapi = vellato::testapi;

TEST(MidiQuiet, DevicesListAndTheSynthesizerOpensOrFailsSilently) {
  vellato::testing::Watchdog watchdog(120);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  UINT count = midiOutGetNumDevs();
  HMIDIOUT out = 0;
  UINT opened = midiOutOpen(&out, testapi::synthDeviceId(), 0, 0, 0);
  if (opened == MMSYSERR_NOERROR) {
    midiOutShortMsg(out, 0x403C90);
    midiOutClose(out);
  }
  std::string printed = ::testing::internal::GetCapturedStdout();
  printed += ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed, "");
  EXPECT_GT(count, testapi::synthDeviceId()) << "the synthesizer is always listed";
  if (!testapi::defaultSoundFont().empty()) {
    EXPECT_TRUE(opened == MMSYSERR_NOERROR || opened == MMSYSERR_NODRIVER) << opened;
  }
}

}  // namespace
