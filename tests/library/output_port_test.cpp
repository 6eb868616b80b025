// The output port: packing, opening once, reopening on demand (device 0 too),
// a failed open with its box, device names and volume.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "library/output/output_port.h"
#include "library/tonekit.h"
#include "platform/headless/headless_frontend.h"
#include "platform/midi/midiout.h"
#include "platform/testing/test_api.h"
#include "platform/ui/window.h"
#include "support/playback_session.h"

namespace {

namespace testapi = vellato::testapi;
using vellato::platform::headlessFrontEnd;
using vellato::testing::Sent;
using vellato::testing::sentMessages;
using Stream = std::vector<Sent>;

class OutputPort : public ::testing::Test {
 protected:
  void SetUp() override {
    // Resetting the headless front end clears the message boxes recorded by earlier tests, so
    // boxes() counts only this test's boxes.
    headlessFrontEnd().reset();
    vellato::testing::startPlaybackSession();
  }
  void TearDown() override {
    // Closing the port and turning the offline synth off keep the next test from inheriting an
    // open device.
    _CloseMidi();
    testapi::useOfflineSynth(false);
    headlessFrontEnd().reset();
  }
  static std::vector<std::string> boxes() {
    std::vector<std::string> shown;
    // Each recorded box becomes "caption|text".
    for (const auto& r : headlessFrontEnd().messageBoxes()) shown.push_back(r.caption + "|" + r.text);
    return shown;
  }
};

TEST_F(OutputPort, PacksStatusFirstAndSendsLowBytes) {
  static_assert(tonekit::packShortMessage(0x90, 60, 100) == 0x643C90u);
  // Each field is cut to its low 8 bits, then status, data1 and data2 fill bytes 0, 1 and 2: 0x1C0
  // becomes C0, 0x105 becomes 05 and -1 becomes FF, giving 0xFF05C0.
  static_assert(tonekit::packShortMessage(0x1C0, 0x105, -1) == 0xFF05C0u);
  EXPECT_EQ(_PutMidiMessage(0x90, 60, 100), 0);
  EXPECT_EQ(_PutMidiMessage(0xC3, 5, 0), 0);
  EXPECT_EQ(sentMessages(), (Stream{{0x90, 60, 100}, {0xC3, 5, 0}}));
  EXPECT_EQ(_GetMidiMessage(), 0);
}

TEST_F(OutputPort, OpenWhileOpenKeepsTheDeviceAndCloseResets) {
  const unsigned resets = testapi::capturedResetCount();
  EXPECT_EQ(_OpenMidi(0), 0);  // the mapper (the capture device) stays open
  _PutMidiMessage(0xB0, 7, 100);
  EXPECT_EQ(sentMessages(), (Stream{{0xB0, 7, 100}}));
  EXPECT_EQ(_CloseMidi(), 0);
  // The first close resets the device once. Closing a port that is already closed adds no reset.
  EXPECT_EQ(testapi::capturedResetCount(), resets + 1);
  EXPECT_EQ(_CloseMidi(), 0);
  EXPECT_EQ(testapi::capturedResetCount(), resets + 1);
}

TEST_F(OutputPort, SendOnClosedPortReopensTheLastDevice) {
  _CloseMidi();
  // After the close, a send reopens the device last opened. The message reaches it, and no box is
  // shown.
  EXPECT_EQ(_PutMidiMessage(0x90, 60, 1), 0);
  EXPECT_EQ(_PutMidiMessage(0x80, 60, 0), 0);
  EXPECT_EQ(sentMessages(), (Stream{{0x90, 60, 1}, {0x80, 60, 0}}));
  EXPECT_TRUE(boxes().empty());
}

TEST_F(OutputPort, FailedOpenShowsItsCodeAndForgetsTheDevice) {
  _CloseMidi();
  const int16_t beyond = static_cast<int16_t>(_GetNumberMidiOut() + 5);
  // Opening five ids past the count fails with MMSYSERR_BADDEVICEID. A box shows the caption and
  // the code as four digits, "0002".
  EXPECT_EQ(_OpenMidi(beyond), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"MidiOpenOutput Error|0002"}));
  // The failed open forgets the device, so the send goes nowhere and no second box appears.
  EXPECT_EQ(_PutMidiMessage(0x90, 60, 100), 0);
  EXPECT_TRUE(sentMessages().empty());
  EXPECT_EQ(boxes().size(), 1u);  // a send on the closed port shows nothing
  // After -1 opens, it becomes the device that a later send reopens.
  EXPECT_EQ(_OpenMidi(-1), 0);
  _CloseMidi();
  _PutMidiMessage(0x90, 61, 100);
  EXPECT_EQ(sentMessages(), (Stream{{0x90, 61, 100}}));
}

// Device 0 is a device like any other: a send after closing it opens it again.
TEST_F(OutputPort, DeviceZeroIsReopenedOnDemand) {
  if (testapi::synthDeviceId() != 0) {
    GTEST_SKIP() << "device 0 is not the built-in synthesizer here";
  }
  testapi::useOfflineSynth(true);
  _CloseMidi();
  ASSERT_EQ(_OpenMidi(0), 0);
  _CloseMidi();
  HMIDIOUT probe = 0;
  // midiOutOpen is a probe: the device opens while the port is closed, and after the send reopened
  // the port it reports MMSYSERR_ALLOCATED.
  ASSERT_EQ(midiOutOpen(&probe, 0, 0, 0, 0), MMSYSERR_NOERROR);  // closed: free to open
  midiOutClose(probe);
  EXPECT_EQ(_PutMidiMessage(0x90, 60, 100), 0);
  EXPECT_EQ(midiOutOpen(&probe, 0, 0, 0, 0), MMSYSERR_ALLOCATED);  // the port holds it again
  _CloseMidi();
}

TEST_F(OutputPort, DeviceNamesAndCount) {
  const int16_t count = _GetNumberMidiOut();
  ASSERT_GE(count, 1);
  char name[32];
  // Filling name with 'x' shows whether the call wrote a terminated string.
  std::memset(name, 'x', sizeof name);
  const UINT capture = testapi::installCaptureDevice(nullptr);
  EXPECT_EQ(_GetMidiOutDevCaps(static_cast<int16_t>(capture), name), 0);
  EXPECT_STREQ(name, "MIDI Capture");
  std::memset(name, 'x', sizeof name);
  // Device ids run from 0 to count - 1, so count itself is refused, and name is still set to an
  // empty string.
  EXPECT_EQ(_GetMidiOutDevCaps(count, name), MMSYSERR_BADDEVICEID);
  EXPECT_STREQ(name, "");
}

TEST_F(OutputPort, VolumeOfTheOpenedDevice) {
  // The volume is set on the open device and read back unchanged, including the full value
  // 0xFFFFFFFF.
  EXPECT_EQ(_SetMidiVolume(0x40004000u), 0);  // the mapper: the capture device
  EXPECT_EQ(_GetMidiVolume(), 0x40004000u);
  EXPECT_EQ(_SetMidiVolume(0xFFFFFFFFu), 0);
  EXPECT_EQ(_GetMidiVolume(), 0xFFFFFFFFu);
}

}  // namespace
