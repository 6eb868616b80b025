// The capture device through the midiOut functions, and the error numbers
// every device shares.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/midi/midiout.h"
#include "platform/testing/test_api.h"
#include "support/scratch_folder.h"
#include "support/watchdog.h"

namespace {

namespace testapi = vellato::testapi;

// Pairs a packed short message with the virtual time, in microseconds, at which the test sends it.
struct Sent {
  uint64_t atMicroseconds;
  DWORD message;
};

class MidiCapture : public ::testing::Test {
 protected:
  // Virtual time makes each captured timestamp exactly the amount the test advanced. Installing
  // with nullptr gives a capture device with no file path.
  void SetUp() override {
    testapi::useVirtualTime();
    captureId_ = testapi::installCaptureDevice(nullptr);
  }
  // Installing the capture device makes it the mapper, as the MIDI_MAPPER opens below rely on.
  // Putting the default mapper back keeps that choice out of later tests.
  void TearDown() override {
    testapi::useDefaultMidiMapper();
    testapi::useRealTime();
  }
  UINT captureId_ = 0;
};

TEST_F(MidiCapture, RecordsExactlyTheBytesSentWithTheirTimes) {
  const std::vector<Sent> sent = {
      {0, 0x00643C90},            // note on, 60, 100
      {2500, 0x00003C80},         // note off
      {2500, 0x00000BC9},         // program change: one data byte, byte 2 kept as sent
      {4000, 0x007F07B3},         // controller 7
      {4000, 0x00402000 | 0xE5},  // pitch bend
      {9001, 0x000000F8},         // clock: status only
  };
  HMIDIOUT out = 0;
  ASSERT_EQ(midiOutOpen(&out, MIDI_MAPPER, 0, 0, 0), MMSYSERR_NOERROR);
  ASSERT_NE(out, 0);
  uint64_t clock = 0;
  for (const Sent& s : sent) {
    // Advancing by the gap since the previous send keeps the clock at s.atMicroseconds. Two
    // entries at 2500 advance by zero, so both get the same time.
    testapi::advanceMicroseconds(s.atMicroseconds - clock);
    clock = s.atMicroseconds;
    ASSERT_EQ(midiOutShortMsg(out, s.message), MMSYSERR_NOERROR);
  }
  EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);

  std::vector<testapi::CapturedMessage> got = testapi::capturedMessages();
  ASSERT_EQ(got.size(), sent.size());
  for (std::size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(got[i].timeMicroseconds, sent[i].atMicroseconds) << i;
    // Repacks the status and both data bytes into the low three bytes, as midiOutShortMsg takes
    // them; for example 0x90, 0x3C, 0x64 becomes 0x00643C90. This also checks that a program
    // change's second byte is kept as sent.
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
  // Each line is the time in microseconds followed by the bytes in hex: 5 ms gives 5000, and
  // adding 1250 µs gives 6250. The reset adds no line.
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
  // The device count is one past the last valid id, so it is the smallest bad device number.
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
  // 0x3C lacks the high bit, so it is a data byte sitting where the status should be.
  EXPECT_EQ(midiOutShortMsg(out, 0x3C), MMSYSERR_INVALPARAM) << "data byte as status";
  EXPECT_EQ(midiOutShortMsg(out, 0xF0), MMSYSERR_INVALPARAM) << "system exclusive";
  ASSERT_EQ(midiOutClose(out), MMSYSERR_NOERROR);

  // After its close, the old handle is as invalid as handle 0 for every call.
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

namespace {

// The file fills as messages are sent, without a reset or a close: a crash
// or a hurried exit keeps what was played.
TEST_F(MidiCapture, FileIsWrittenAsItGoes) {
  // The watchdog ends the test after 60 s if the polling below never sees all 100 lines.
  vellato::testing::Watchdog watchdog(60);
  vellato::testing::ScratchFolder folder;
  const UINT id = testapi::installCaptureDevice(folder.file("capture.txt").c_str());
  HMIDIOUT out = 0;
  ASSERT_EQ(midiOutOpen(&out, id, 0, 0, 0), MMSYSERR_NOERROR);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(midiOutShortMsg(out, 0x403C90), MMSYSERR_NOERROR);
  std::string written;
  // The file can fill after the sends return, so it is polled up to 400 times, 5 ms apart, which
  // is about 2 s in all.
  for (int tries = 0; tries < 400; ++tries) {
    written = folder.read("capture.txt");
    if (std::count(written.begin(), written.end(), '\n') == 100) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 100);
  // Virtual time never advances here, so every line starts with 0. The first 12 characters cover
  // the whole first line and the start of the second.
  EXPECT_EQ(written.substr(0, 12), "0 90 3C 40\n0");
  midiOutClose(out);
}

// A capture file that cannot be made or written fails the device's open with
// the error number of the reason, instead of losing the messages in silence.
TEST_F(MidiCapture, FileThatCannotBeWrittenFailsTheOpen) {
  vellato::testing::ScratchFolder folder;
  folder.write("read-only.txt", "kept\n");
  ASSERT_EQ(chmod(folder.file("read-only.txt").c_str(), 0444), 0);
  const struct {
    std::string path;
    int error;
  } cases[] = {
      {folder.file("missing/capture.txt"), ENOENT},
      {folder.path(), EISDIR},
      {folder.file("read-only.txt"), EACCES},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const UINT id = testapi::installCaptureDevice(c.path.c_str());
    EXPECT_EQ(midiCaptureFileError(), c.error);
    HMIDIOUT out = 0;
    EXPECT_EQ(midiOutOpen(&out, id, 0, 0, 0), MMSYSERR_ERROR);
    // The mapper is the capture device, so opening the mapper fails in the same way.
    EXPECT_EQ(midiOutOpen(&out, MIDI_MAPPER, 0, 0, 0), MMSYSERR_ERROR);
    EXPECT_EQ(out, 0);
  }
  // The failed open must not have truncated or rewritten the existing file.
  EXPECT_EQ(folder.read("read-only.txt"), "kept\n");
  // Installing again without a path clears the recorded file error back to 0.
  testapi::installCaptureDevice(nullptr);
  EXPECT_EQ(midiCaptureFileError(), 0);
}

// A full disk shows at the first write; the device then refuses to open.
TEST_F(MidiCapture, WriteErrorIsReportedAndFailsTheNextOpen) {
  // /dev/full opens without trouble but fails every write with ENOSPC. The open therefore
  // succeeds, and the error only appears once a message is written.
  const UINT id = testapi::installCaptureDevice("/dev/full");
  HMIDIOUT out = 0;
  ASSERT_EQ(midiOutOpen(&out, id, 0, 0, 0), MMSYSERR_NOERROR);
  ASSERT_EQ(midiOutShortMsg(out, 0x403C90), MMSYSERR_NOERROR);
  ASSERT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
  EXPECT_EQ(midiCaptureFileError(), ENOSPC);
  EXPECT_EQ(testapi::capturedMessages().size(), 1u);  // still kept in memory
  // Once a write error is recorded, the device refuses every later open.
  EXPECT_EQ(midiOutOpen(&out, id, 0, 0, 0), MMSYSERR_ERROR);
}

// In virtual time the sender is not the timer thread: a burst beyond the
// ring's room is written out by the sender and nothing is lost.
TEST_F(MidiCapture, BurstBeyondTheRingLosesNothingInVirtualTime) {
  HMIDIOUT out = 0;
  ASSERT_EQ(midiOutOpen(&out, captureId_, 0, 0, 0), MMSYSERR_NOERROR);
  constexpr int kBurst = 50000;
  for (int i = 0; i < kBurst; ++i)
    ASSERT_EQ(midiOutShortMsg(out, 0xB0 | (DWORD(i % 128) << 16) | 0x0700), MMSYSERR_NOERROR);
  const auto got = testapi::capturedMessages();
  ASSERT_EQ(got.size(), static_cast<size_t>(kBurst));
  // Sampling every 4999th message checks order as well as count: data2 equals i % 128 only if
  // message i was captured in position i.
  for (int i = 0; i < kBurst; i += 4999) EXPECT_EQ(got[i].data2, i % 128) << i;
  EXPECT_EQ(midiCaptureFileError(), 0);
  midiOutClose(out);
}

}  // namespace
