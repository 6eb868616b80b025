// The capture device through the midiOut functions, and the error numbers
// every device shares.
#include <gtest/gtest.h>

#include <vector>

#include "platform/midi/midiout.h"
#include "platform/testing/test_api.h"
#include "support/scratch_folder.h"

namespace {

namespace testapi = vellato::testapi;

struct Sent {
  uint64_t atMicroseconds;
  DWORD message;
};

class MidiCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    testapi::useVirtualTime();
    captureId_ = testapi::installCaptureDevice(nullptr);
  }
  void TearDown() override {
    testapi::useDefaultMidiMapper();
    testapi::useRealTime();
  }
  UINT captureId_ = 0;
};

TEST_F(MidiCapture, RecordsExactlyTheBytesSentWithTheirTimes) {
  const std::vector<Sent> sent = {
      {0, 0x00643C90},      // note on, 60, 100
      {2500, 0x00003C80},   // note off
      {2500, 0x00000BC9},   // program change: one data byte, byte 2 kept as sent
      {4000, 0x007F07B3},   // controller 7
      {4000, 0x00402000 | 0xE5},  // pitch bend
      {9001, 0x000000F8},   // clock: status only
  };
  HMIDIOUT out = 0;
  ASSERT_EQ(midiOutOpen(&out, MIDI_MAPPER, 0, 0, 0), MMSYSERR_NOERROR);
  ASSERT_NE(out, 0);
  uint64_t clock = 0;
  for (const Sent& s : sent) {
    testapi::advanceMicroseconds(s.atMicroseconds - clock);
    clock = s.atMicroseconds;
    ASSERT_EQ(midiOutShortMsg(out, s.message), MMSYSERR_NOERROR);
  }
  EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);

  std::vector<testapi::CapturedMessage> got = testapi::capturedMessages();
  ASSERT_EQ(got.size(), sent.size());
  for (std::size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(got[i].timeMicroseconds, sent[i].atMicroseconds) << i;
    DWORD packed = got[i].status | (DWORD{got[i].data1} << 8) | (DWORD{got[i].data2} << 16);
    EXPECT_EQ(packed, sent[i].message) << i;
  }
}

TEST_F(MidiCapture, WritesOneLinePerMessageToItsFile) {
  vellato::testing::ScratchFolder folder;
  std::string path = folder.file("capture.txt");
  UINT id = testapi::installCaptureDevice(path.c_str());
  EXPECT_EQ(id, captureId_) << "installing again restarts the same device";
  HMIDIOUT out = 0;
  ASSERT_EQ(midiOutOpen(&out, id, 0, 0, 0), MMSYSERR_NOERROR);
  testapi::advanceMilliseconds(5);
  ASSERT_EQ(midiOutShortMsg(out, 0x643C90), MMSYSERR_NOERROR);
  testapi::advanceMicroseconds(1250);
  ASSERT_EQ(midiOutShortMsg(out, 0x003C80), MMSYSERR_NOERROR);
  ASSERT_EQ(midiOutReset(out), MMSYSERR_NOERROR);
  EXPECT_EQ(testapi::capturedResetCount(), 1u);
  ASSERT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
  EXPECT_EQ(folder.read("capture.txt"), "5000 90 3C 64\n6250 80 3C 00\n");
}

TEST_F(MidiCapture, VolumeOfTheMapperIsTheCaptureDevicesVolume) {
  EXPECT_EQ(midiOutSetVolume(MIDI_MAPPER, 0x40008000), MMSYSERR_NOERROR);
  DWORD volume = 0;
  EXPECT_EQ(midiOutGetVolume(captureId_, &volume), MMSYSERR_NOERROR);
  EXPECT_EQ(volume, 0x40008000u);
}

TEST_F(MidiCapture, BadDeviceNumbersAndHandlesGiveTheirCodes) {
  UINT count = midiOutGetNumDevs();
  ASSERT_GT(count, captureId_);
  HMIDIOUT out = 0;
  MIDIOUTCAPS caps{};
  DWORD volume = 0;
  EXPECT_EQ(midiOutOpen(&out, count, 0, 0, 0), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(out, 0);
  EXPECT_EQ(midiOutGetDevCaps(count, &caps, sizeof caps), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(midiOutGetVolume(count, &volume), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(midiOutSetVolume(count, 0), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(midiOutOpen(nullptr, captureId_, 0, 0, 0), MMSYSERR_INVALPARAM);
  EXPECT_EQ(midiOutOpen(&out, captureId_, 0, 0, 0x00030000), MMSYSERR_INVALFLAG);

  ASSERT_EQ(midiOutOpen(&out, captureId_, 0, 0, 0), MMSYSERR_NOERROR);
  HMIDIOUT second = 0;
  EXPECT_EQ(midiOutOpen(&second, captureId_, 0, 0, 0), MMSYSERR_ALLOCATED);
  EXPECT_EQ(midiOutShortMsg(out, 0x3C), MMSYSERR_INVALPARAM) << "data byte as status";
  EXPECT_EQ(midiOutShortMsg(out, 0xF0), MMSYSERR_INVALPARAM) << "system exclusive";
  ASSERT_EQ(midiOutClose(out), MMSYSERR_NOERROR);

  for (HMIDIOUT handle : {out, HMIDIOUT{0}}) {
    EXPECT_EQ(midiOutShortMsg(handle, 0x643C90), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(midiOutReset(handle), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(midiOutClose(handle), MMSYSERR_INVALHANDLE);
  }
  EXPECT_TRUE(testapi::capturedMessages().empty());
}

TEST_F(MidiCapture, CapsNameTheDeviceAndTheMapper) {
  MIDIOUTCAPS caps{};
  ASSERT_EQ(midiOutGetDevCaps(captureId_, &caps, sizeof caps), MMSYSERR_NOERROR);
  EXPECT_STREQ(caps.szPname, "MIDI Capture");
  ASSERT_EQ(midiOutGetDevCaps(MIDI_MAPPER, &caps, sizeof caps), MMSYSERR_NOERROR);
  EXPECT_STREQ(caps.szPname, "MIDI Mapper");
  EXPECT_EQ(caps.wTechnology, MOD_MAPPER);
  EXPECT_EQ(midiOutGetDevCaps(captureId_, nullptr, sizeof caps), MMSYSERR_INVALPARAM);
}

}  // namespace
