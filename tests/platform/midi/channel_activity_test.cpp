// The channels' activity as the output sends: recorded only while watched,
// each channel's last note-on (velocity and time) and program, and a reader
// on another thread never sees one note's time with another's velocity.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/midi/channel_activity.h"
#include "platform/midi/midiout.h"
#include "platform/testing/test_api.h"
#include "support/watchdog.h"

// Found by the checks through the type's own namespace.
inline bool operator==(const MIDICHANNELACTIVITY& a, const MIDICHANNELACTIVITY& b) {
  return a.velocity == b.velocity && a.noteOnTime == b.noteOnTime && a.program == b.program;
}
inline std::ostream& operator<<(std::ostream& out, const MIDICHANNELACTIVITY& a) {
  return out << "{" << int{a.velocity} << " at " << a.noteOnTime << ", program " << a.program << "}";
}

namespace {

namespace testapi = vellato::testapi;

class ChannelActivity : public ::testing::Test {
 protected:
  void SetUp() override {
    testapi::useVirtualTime();
    ASSERT_EQ(midiOutOpen(&out_, testapi::installCaptureDevice(nullptr), 0, 0, 0), MMSYSERR_NOERROR);
  }
  void TearDown() override {
    midiOutWatchChannels(FALSE);
    midiOutClose(out_);
    testapi::useDefaultMidiMapper();
    testapi::useRealTime();
  }
  static MIDICHANNELACTIVITY activity(UINT channel) {
    MIDICHANNELACTIVITY a{};
    EXPECT_EQ(midiOutGetChannelActivity(channel, &a), MMSYSERR_NOERROR);
    return a;
  }
  void send(DWORD message) { ASSERT_EQ(midiOutShortMsg(out_, message), MMSYSERR_NOERROR); }
  HMIDIOUT out_ = 0;
};

TEST_F(ChannelActivity, RecordsTheLastNoteOnAndProgramOfEachChannelWhileWatched) {
  send(0x00643C93);  // before anyone watches: forgotten
  midiOutWatchChannels(TRUE);
  EXPECT_EQ(activity(3), (MIDICHANNELACTIVITY{0, 0, -1}));
  testapi::advanceMilliseconds(250);
  send(0x005A3C93);  // note on, channel 4, velocity 90
  send(0x00002AC3);  // program 42
  testapi::advanceMilliseconds(100);
  send(0x00003C93);  // velocity 0: a release, no strike
  send(0x00403C83);  // note off
  send(0x007F07B3);  // a controller
  EXPECT_EQ(activity(3), (MIDICHANNELACTIVITY{90, 250, 42}));
  EXPECT_EQ(activity(9), (MIDICHANNELACTIVITY{0, 0, -1}));
  send(0x00702499);  // drums, at 350
  EXPECT_EQ(activity(9), (MIDICHANNELACTIVITY{112, 350, -1}));

  midiOutWatchChannels(FALSE);
  send(0x00103C93);
  EXPECT_EQ(activity(3), (MIDICHANNELACTIVITY{90, 250, 42})) << "nothing recorded while unwatched";
  midiOutWatchChannels(TRUE);
  EXPECT_EQ(activity(3), (MIDICHANNELACTIVITY{0, 0, -1})) << "watching again starts afresh";

  MIDICHANNELACTIVITY a{};
  EXPECT_EQ(midiOutGetChannelActivity(16, &a), MMSYSERR_INVALPARAM);
  EXPECT_EQ(midiOutGetChannelActivity(0, nullptr), MMSYSERR_INVALPARAM);
}

TEST_F(ChannelActivity, AReaderSeesEachNoteOnWhole) {
  vellato::testing::Watchdog watchdog(60);
  midiOutWatchChannels(TRUE);
  std::atomic<bool> done{false};
  std::thread sender([&] {
    for (uint32_t i = 1; i <= 200000; ++i) {
      const auto velocity = static_cast<uint8_t>(i % 127 + 1);
      vellato::midi::recordChannelActivity({0x95, 60, velocity}, i);
    }
    done = true;
  });
  int mismatches = 0;
  while (!done) {
    const MIDICHANNELACTIVITY a = activity(5);
    if (a.noteOnTime != 0 && a.velocity != a.noteOnTime % 127 + 1) ++mismatches;
  }
  sender.join();
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(activity(5).noteOnTime, 200000u);
}

}  // namespace
