// Listing the devices and opening the synthesizer with real audio output
// print nothing and never hang, with or without a sound system.
#include <gtest/gtest.h>

#include "platform/midi/midiout.h"
#include "platform/testing/test_api.h"
#include "support/fake_synth.h"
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
  }
  // The SoundFont loads and the audio output starts (or not) on the
  // synthesizer's own thread: its words would come meanwhile.
  const UINT state = vellato::testing::waitWhileSynthLoads();
  SYNTHSTATE now{};
  midiSynthGetState(&now);
  if (opened == MMSYSERR_NOERROR) midiOutClose(out);
  std::string printed = ::testing::internal::GetCapturedStdout();
  printed += ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed, "");
  EXPECT_GT(count, testapi::synthDeviceId()) << "the synthesizer is always listed";
  EXPECT_EQ(opened, MMSYSERR_NOERROR) << "it opens while its SoundFont loads";
  EXPECT_TRUE(state == SYNTH_READY || (state == SYNTH_FAILED && now.wError == MMSYSERR_NODRIVER))
      << state << " " << now.wError;
}

}  // namespace
