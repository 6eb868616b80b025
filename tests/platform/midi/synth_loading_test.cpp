// The built-in synthesizer loads its SoundFont on a thread of its own: an
// open returns at once, what is sent meanwhile reaches the synthesizer in
// order once it is loaded, and the state and its notices tell the program
// how the load went. FluidSynth is replaced by a recording stand-in whose
// loads the test holds and lets go.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/midi/midiout.h"
#include "platform/testing/test_api.h"
#include "support/fake_synth.h"
#include "support/recording_window.h"
#include "support/scratch_folder.h"
#include "support/test_soundfont.h"
#include "support/watchdog.h"

namespace {

namespace testapi = vellato::testapi;
using vellato::testing::FakeSynth;
using vellato::testing::RecordingWindow;
using vellato::testing::ScopedEnv;
using vellato::testing::ScratchFolder;
using vellato::testing::waitForSynthState;
using Log = std::vector<std::string>;

SYNTHSTATE stateNow() {
  SYNTHSTATE now{};
  EXPECT_EQ(midiSynthGetState(&now), MMSYSERR_NOERROR);
  return now;
}

class SynthLoading : public ::testing::Test {
 protected:
  SynthLoading() {
    for (const char* name : {"a.sf2", "b.sf2", "broken.sf2"}) {
      std::filesystem::copy_file(vellato::testing::testSoundFont(), folder_.file(name));
    }
  }
  void TearDown() override {
    if (out_ != 0) midiOutClose(out_);
    midiSynthNotify(0, 0);
  }
  UINT open() { return midiOutOpen(&out_, testapi::synthDeviceId(), 0, 0, 0); }
  void close() {
    ASSERT_EQ(midiOutClose(out_), MMSYSERR_NOERROR);
    out_ = 0;
  }
  UINT send(DWORD message) { return midiOutShortMsg(out_, message); }

  vellato::testing::Watchdog watchdog_{60};
  ScratchFolder folder_;
  ScopedEnv soundFont_{"VELLATO_SOUNDFONT", folder_.file("a.sf2").c_str()};
  FakeSynth fake_;
  HMIDIOUT out_ = 0;
};

TEST_F(SynthLoading, OpensAtOnceAndWhatIsSentMeanwhileFollowsTheLoadInOrder) {
  fake_.holdLoads(true);
  ASSERT_EQ(open(), MMSYSERR_NOERROR) << "the open does not wait for the SoundFont";
  SYNTHSTATE now = stateNow();
  EXPECT_EQ(now.wState, SYNTH_LOADING);
  EXPECT_TRUE(now.fOpen);
  EXPECT_EQ(std::string(now.szSoundFont), folder_.file("a.sf2"));
  EXPECT_EQ(send(0x10C0), MMSYSERR_NOERROR);
  EXPECT_EQ(send(0x7F3C90), MMSYSERR_NOERROR);
  EXPECT_EQ(midiOutReset(out_), MMSYSERR_NOERROR);
  EXPECT_EQ(send(0x7F4090), MMSYSERR_NOERROR);
  EXPECT_TRUE(fake_.log().empty()) << "nothing reaches a synthesizer that is not loaded";

  fake_.release();
  ASSERT_TRUE(waitForSynthState(SYNTH_READY));
  ASSERT_TRUE(fake_.waitFor("90 40 7F"));
  EXPECT_EQ(fake_.log(), (Log{"load a.sf2", "volume FFFF", "audio", "C0 10 00", "90 3C 7F", "silence", "90 40 7F"}));
  now = stateNow();
  EXPECT_EQ(now.wError, MMSYSERR_NOERROR);
  EXPECT_EQ(std::string(now.szSoundFont), folder_.file("a.sf2"));
}

TEST_F(SynthLoading, StaysLoadedSoTheNextOpenSoundsAtOnce) {
  ASSERT_EQ(open(), MMSYSERR_NOERROR);
  ASSERT_TRUE(waitForSynthState(SYNTH_READY));
  close();
  ASSERT_TRUE(fake_.waitFor("silence")) << "closing silences every note";
  fake_.holdLoads(true);  // a load now would hang the open below
  ASSERT_EQ(open(), MMSYSERR_NOERROR);
  EXPECT_EQ(stateNow().wState, SYNTH_READY);
  EXPECT_EQ(send(0x7F3C90), MMSYSERR_NOERROR);
  ASSERT_TRUE(fake_.waitFor("90 3C 7F"));
  EXPECT_EQ(fake_.log(), (Log{"load a.sf2", "volume FFFF", "audio", "silence", "90 3C 7F"}));
}

TEST_F(SynthLoading, TellsTheWindowWhenTheLoadEnds) {
  RecordingWindow window;
  constexpr UINT kNotice = 0x0500;
  ASSERT_EQ(midiSynthNotify(window.hwnd(), kNotice), MMSYSERR_NOERROR);
  fake_.holdLoads(true);
  ASSERT_EQ(open(), MMSYSERR_NOERROR);
  RecordingWindow::pump();
  EXPECT_TRUE(window.only({kNotice}).empty()) << "nothing is told while the SoundFont loads";
  fake_.release();
  ASSERT_TRUE(waitForSynthState(SYNTH_READY));
  ASSERT_TRUE(fake_.waitFor("audio"));
  for (int i = 0; i < 500 && window.only({kNotice}).empty(); ++i) {
    RecordingWindow::pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const std::vector<vellato::testing::RecordedMessage> notices = window.only({kNotice});
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].wParam, SYNTH_READY);
  EXPECT_EQ(notices[0].lParam, 0);
  EXPECT_TRUE(notices[0].posted);
}

// Without audio output the synthesizer cannot sound: the state says why, and
// an open of the loaded synthesizer tries the output again and returns its code.
TEST_F(SynthLoading, NoAudioOutputIsAFailureTheNextOpenReportsAtOnce) {
  fake_.audioStarts(false);
  ASSERT_EQ(open(), MMSYSERR_NOERROR);
  ASSERT_TRUE(waitForSynthState(SYNTH_FAILED));
  EXPECT_EQ(stateNow().wError, MMSYSERR_NODRIVER);
  close();
  ASSERT_TRUE(fake_.waitFor("silence"));
  EXPECT_EQ(stateNow().wState, SYNTH_READY) << "loaded; closed, nothing keeps it from sounding";
  EXPECT_EQ(open(), MMSYSERR_NODRIVER);
  EXPECT_EQ(out_, 0);
  fake_.audioStarts(true);
  EXPECT_EQ(open(), MMSYSERR_NOERROR);
  EXPECT_EQ(stateNow().wState, SYNTH_READY);
  EXPECT_EQ(fake_.log(), (Log{"load a.sf2", "volume FFFF", "audio failed", "silence", "audio failed", "audio"}));
}

// A SoundFont chosen while another is loaded: it loads beside it and takes
// its place; one that fails leaves the one before sounding.
TEST_F(SynthLoading, AChosenSoundFontReplacesTheOneBeforeOnlyOnceItLoaded) {
  fake_.failLoadsOf("broken.sf2");
  ASSERT_EQ(open(), MMSYSERR_NOERROR);
  ASSERT_TRUE(waitForSynthState(SYNTH_READY));

  ASSERT_EQ(midiSynthLoadSoundFont(folder_.file("broken.sf2").c_str()), MMSYSERR_NOERROR);
  ASSERT_TRUE(waitForSynthState(SYNTH_FAILED));
  SYNTHSTATE now = stateNow();
  EXPECT_EQ(now.wError, MIDIERR_INVALIDSETUP);
  EXPECT_EQ(std::string(now.szSoundFont), folder_.file("broken.sf2"));
  EXPECT_EQ(send(0x7F3C90), MMSYSERR_NOERROR) << "the SoundFont before still sounds";
  ASSERT_TRUE(fake_.waitFor("90 3C 7F"));

  ASSERT_EQ(midiSynthLoadSoundFont(nullptr), MMSYSERR_NOERROR);
  EXPECT_EQ(stateNow().wState, SYNTH_READY) << "back to the one loaded: nothing to load";

  ASSERT_EQ(midiSynthLoadSoundFont(folder_.file("b.sf2").c_str()), MMSYSERR_NOERROR);
  ASSERT_TRUE(waitForSynthState(SYNTH_READY));
  ASSERT_TRUE(fake_.waitFor("gone a.sf2"));
  now = stateNow();
  EXPECT_EQ(std::string(now.szSoundFont), folder_.file("b.sf2"));
  EXPECT_EQ(fake_.log(), (Log{"load a.sf2", "volume FFFF", "audio", "load broken.sf2", "90 3C 7F", "load b.sf2",
                              "volume FFFF", "audio", "gone a.sf2"}));
}

TEST_F(SynthLoading, TheLatestChoiceWinsOverOneStillLoading) {
  fake_.holdLoads(true);
  ASSERT_EQ(open(), MMSYSERR_NOERROR);
  ASSERT_EQ(midiSynthLoadSoundFont(folder_.file("b.sf2").c_str()), MMSYSERR_NOERROR);
  EXPECT_EQ(std::string(stateNow().szSoundFont), folder_.file("b.sf2"));
  fake_.release();
  ASSERT_TRUE(waitForSynthState(SYNTH_READY));
  EXPECT_EQ(std::string(stateNow().szSoundFont), folder_.file("b.sf2"));
  const Log log = fake_.log();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log.back(), "audio");
  EXPECT_NE(std::find(log.begin(), log.end(), "load b.sf2"), log.end());
}

// What cannot be a SoundFont is refused at once, without waiting on it.
TEST_F(SynthLoading, AFileThatIsNoSoundFontIsRefusedAtOnce) {
  folder_.write("notes.sf2", "RIFF but not really a SoundFont");
  ASSERT_EQ(mkfifo(folder_.file("pipe.sf2").c_str(), 0600), 0);
  const std::string refused[] = {folder_.file("missing.sf2"), folder_.file("notes.sf2"), folder_.file("pipe.sf2"),
                                 folder_.path()};
  for (const std::string& path : refused) {
    EXPECT_EQ(midiSynthLoadSoundFont(path.c_str()), MIDIERR_INVALIDSETUP) << path;
    ScopedEnv chosen("VELLATO_SOUNDFONT", path.c_str());
    EXPECT_EQ(open(), MIDIERR_INVALIDSETUP) << path;
    EXPECT_EQ(out_, 0);
  }
  EXPECT_EQ(stateNow().wState, SYNTH_UNLOADED);
  EXPECT_TRUE(fake_.log().empty());
}

// A SoundFont that looks right and fails to load: the open that started it
// stood, but what is sent says so, and the next open fails with the code.
TEST_F(SynthLoading, ASoundFontThatFailsToLoadFailsTheNextOpen) {
  fake_.failLoadsOf("a.sf2");
  ASSERT_EQ(open(), MMSYSERR_NOERROR);
  ASSERT_TRUE(waitForSynthState(SYNTH_FAILED));
  EXPECT_EQ(stateNow().wError, MIDIERR_INVALIDSETUP);
  EXPECT_EQ(send(0x7F3C90), MIDIERR_INVALIDSETUP);
  close();
  EXPECT_EQ(open(), MIDIERR_INVALIDSETUP);
  EXPECT_EQ(fake_.log(), (Log{"load a.sf2"})) << "not tried again";
}

TEST_F(SynthLoading, AFullQueueRefusesRatherThanWaits) {
  fake_.holdLoads(true);
  ASSERT_EQ(open(), MMSYSERR_NOERROR);
  UINT result = MMSYSERR_NOERROR;
  int sent = 0;
  while (result == MMSYSERR_NOERROR && sent < 100000) {
    result = send(0x7F3C90);
    ++sent;
  }
  EXPECT_EQ(result, MIDIERR_NOTREADY);
  EXPECT_GT(sent, 1000) << "room for a dense song's messages";
}

}  // namespace
