// Offline rendering of the built-in synthesizer into files: messages sent by
// timer callbacks in virtual time land at their samples, the file types, the
// release tail, alike bytes for alike renders, and failures that keep nothing.
#include "platform/render/audio_render.h"

#include <errno.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/midi/midiout.h"
#include "platform/testing/test_api.h"
#include "platform/timer/mmtimer.h"
#include "support/audio_reading.h"
#include "support/scratch_folder.h"
#include "support/watchdog.h"

namespace {

namespace testapi = vellato::testapi;
using vellato::testing::Audio;
using vellato::testing::ScratchFolder;

// The synthesizer as the timer callbacks see it.
HMIDIOUT synthOut = 0;

void noteOn(UINT, UINT, DWORD key, DWORD, DWORD) { midiOutShortMsg(synthOut, 0x7F0090 | (key << 8)); }
void noteOff(UINT, UINT, DWORD key, DWORD, DWORD) { midiOutShortMsg(synthOut, 0x000080 | (key << 8)); }

std::string errorText() {
  char text[256] = "";
  renderErrorText(text, sizeof text);
  return text;
}

class AudioRender : public ::testing::Test {
 protected:
  void SetUp() override { testapi::useRealTime(); }
  void TearDown() override {
    closeSynth();
    renderEnd(FALSE);
    testapi::failFileWritesAfter(-1, 0);
    testapi::useVirtualTime();
  }
  void openSynth() { ASSERT_EQ(midiOutOpen(&synthOut, renderSynthDevice(), 0, 0, 0), MMSYSERR_NOERROR); }
  void closeSynth() {
    if (synthOut != 0) midiOutClose(synthOut);
    synthOut = 0;
  }
  // Begins a render and opens the synthesizer for it.
  void begin(const std::string& name, DWORD rate = 44100, UINT format = RENDER_PCM16) {
    ASSERT_EQ(renderBegin(folder_.file(name).c_str(), rate, format), RENDER_NOERROR) << errorText();
    openSynth();
  }
  // A note from `onMs` to `offMs` (none when 0), played by timer callbacks.
  static void scheduleNote(UINT onMs, UINT offMs, DWORD key = 69) {
    ASSERT_NE(timeSetEvent(onMs, 1, noteOn, key, TIME_ONESHOT), 0);
    if (offMs != 0) {
      ASSERT_NE(timeSetEvent(offMs, 1, noteOff, key, TIME_ONESHOT), 0);
    }
  }
  // Closes the synthesizer and keeps the file.
  void finish() {
    closeSynth();
    EXPECT_EQ(renderEnd(TRUE), RENDER_NOERROR) << errorText();
  }
  Audio read(const std::string& name) {
    Audio audio;
    EXPECT_TRUE(vellato::testing::readAudio(folder_.file(name), audio)) << name;
    return audio;
  }

  ScratchFolder folder_;
  vellato::testing::Watchdog watchdog_{120};
};

// A message sent at virtual time t sounds from sample t x rate on: against the
// same note sent at time 0, it starts that many samples later, give or take
// the synthesizer's block of 64 samples. The file holds every sample up to
// where time stopped.
TEST_F(AudioRender, MessagesSoundFromTheSampleOfTheirTime) {
  for (DWORD rate : {44100u, 48000u}) {
    std::size_t onsets[2] = {};
    for (UINT atMs : {UINT{0}, UINT{300}}) {
      begin("note.wav", rate, RENDER_FLOAT);
      if (atMs == 0) {
        noteOn(0, 0, 69, 0, 0);
      } else {
        scheduleNote(atMs, 0);
      }
      EXPECT_EQ(renderAdvance(600000), RENDER_NOERROR);
      EXPECT_EQ(renderFrames(), rate * 6 / 10);
      finish();
      const Audio audio = read("note.wav");
      ASSERT_EQ(audio.frames(), rate * 6 / 10);
      onsets[atMs == 0 ? 0 : 1] = vellato::testing::firstFrameAbove(audio, 1e-4f);
    }
    const std::size_t due = rate * 3 / 10;
    EXPECT_GE(onsets[1] - onsets[0], due) << rate;
    EXPECT_LE(onsets[1] - onsets[0], due + 64) << rate;
  }
}

TEST_F(AudioRender, WritesTheTypeItsNameAsksFor) {
  struct Case {
    const char* name;
    DWORD rate;
    UINT format;
    int fileFormat;
  };
  const Case cases[] = {{"a.wav", 44100, RENDER_PCM16, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
                        {"b.WAV", 48000, RENDER_FLOAT, SF_FORMAT_WAV | SF_FORMAT_FLOAT},
                        {"c.flac", 48000, RENDER_PCM16, SF_FORMAT_FLAC | SF_FORMAT_PCM_16}};
  for (const Case& c : cases) {
    begin(c.name, c.rate, c.format);
    scheduleNote(10, 200);
    ASSERT_EQ(renderAdvance(500000), RENDER_NOERROR);
    const DWORD frames = renderFrames();
    finish();
    const Audio audio = read(c.name);
    EXPECT_EQ(audio.format, c.fileFormat) << c.name;
    EXPECT_EQ(audio.sampleRate, static_cast<int>(c.rate)) << c.name;
    EXPECT_EQ(audio.channels, 2) << c.name;
    EXPECT_EQ(audio.frames(), frames) << c.name;
    EXPECT_GT(vellato::testing::rms(audio, 0.05, 0.2), 0.01) << c.name;
  }
  EXPECT_EQ(folder_.listing(), "a.wav b.WAV c.flac") << "no temporary file left";
}

// However little room the name leaves beside it for a temporary one.
TEST_F(AudioRender, NamesAsLongAsTheFileSystemAllowsAreWritten) {
  std::string name(251, 'n');
  name += ".wav";
  begin(name.c_str());
  scheduleNote(10, 200);
  ASSERT_EQ(renderAdvance(500000), RENDER_NOERROR);
  finish();
  EXPECT_EQ(read(name).channels, 2);
  EXPECT_EQ(folder_.listing(), name) << "no temporary file left";
}

// The synthesizer's faint floor (some 1e-8, to keep its effects out of
// denormal numbers) rounds to 0 in 16-bit samples, below zero as above.
TEST_F(AudioRender, SilenceIsZeroInSixteenBitSamples) {
  for (const char* name : {"silence.wav", "silence.flac"}) {
    begin(name);
    ASSERT_EQ(renderAdvance(300000), RENDER_NOERROR);
    finish();
    const Audio audio = read(name);
    ASSERT_EQ(audio.frames(), 44100u * 3 / 10);
    EXPECT_EQ(vellato::testing::firstFrameAbove(audio, 0.0f), audio.frames()) << name;
  }
  begin("floor.wav", 44100, RENDER_FLOAT);
  ASSERT_EQ(renderAdvance(300000), RENDER_NOERROR);
  finish();
  const Audio floor = read("floor.wav");
  EXPECT_LT(vellato::testing::firstFrameAbove(floor, 0.0f), floor.frames()) << "the floor is there";
  EXPECT_EQ(vellato::testing::firstFrameAbove(floor, 1e-6f), floor.frames()) << "and faint";
}

TEST_F(AudioRender, RefusesWhatItCannotWrite) {
  struct Case {
    const char* name;
    DWORD rate;
    UINT format;
    UINT code;
  };
  const Case cases[] = {{"song.mp3", 44100, RENDER_PCM16, RENDERERR_FILETYPE},
                        {"song", 44100, RENDER_PCM16, RENDERERR_FILETYPE},
                        {".wav.txt", 44100, RENDER_PCM16, RENDERERR_FILETYPE},
                        {"song.flac", 44100, RENDER_FLOAT, RENDERERR_FILETYPE},
                        {"song.wav", 44100, 7, RENDERERR_FILETYPE},
                        {"song.wav", 22050, RENDER_PCM16, RENDERERR_SAMPLERATE},
                        {"missing/song.wav", 44100, RENDER_PCM16, RENDERERR_CREATE},
                        {"folder.wav", 44100, RENDER_PCM16, RENDERERR_CREATE}};
  ASSERT_EQ(mkdir(folder_.file("folder.wav").c_str(), 0755), 0);
  for (const Case& c : cases) {
    EXPECT_EQ(renderBegin(folder_.file(c.name).c_str(), c.rate, c.format), c.code) << c.name;
    EXPECT_FALSE(errorText().empty()) << c.name;
    EXPECT_FALSE(testapi::isVirtualTime()) << "the clock is left alone: " << c.name;
  }
  EXPECT_EQ(folder_.listing(), "folder.wav");
  EXPECT_EQ(renderBegin(folder_.file("missing/song.wav").c_str(), 44100, RENDER_PCM16), RENDERERR_CREATE);
  EXPECT_EQ(errorText(), "cannot write " + folder_.file("missing/song.wav") + ": " + std::strerror(ENOENT));
  EXPECT_EQ(renderAdvance(1000), RENDERERR_NOTRENDERING);
  EXPECT_EQ(renderEnd(TRUE), RENDERERR_NOTRENDERING);
}

TEST_F(AudioRender, OneRenderAtATimeWithTheSynthesizerClosed) {
  HMIDIOUT live = 0;
  testapi::useOfflineSynth(true);
  ASSERT_EQ(midiOutOpen(&live, renderSynthDevice(), 0, 0, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(renderBegin(folder_.file("a.wav").c_str(), 44100, RENDER_PCM16), RENDERERR_BUSY);
  midiOutClose(live);
  testapi::useOfflineSynth(false);
  begin("a.wav");
  EXPECT_EQ(renderBegin(folder_.file("b.wav").c_str(), 44100, RENDER_PCM16), RENDERERR_BUSY);
  EXPECT_EQ(midiSynthUseSoundFont(nullptr), MMSYSERR_ALLOCATED) << "not while it plays";
  finish();
  EXPECT_EQ(folder_.listing(), "a.wav");
}

TEST_F(AudioRender, WithoutTheSynthesizerOpenNothingRenders) {
  ASSERT_EQ(renderBegin(folder_.file("a.wav").c_str(), 44100, RENDER_PCM16), RENDER_NOERROR);
  EXPECT_EQ(renderAdvance(10000), RENDERERR_SYNTH);
  EXPECT_EQ(renderEnd(FALSE), RENDER_NOERROR);
  EXPECT_EQ(folder_.listing(), "");
}

// The clock is virtual while a render runs and goes back to what it was.
TEST_F(AudioRender, TimeIsVirtualOnlyWhileRendering) {
  for (bool wasVirtual : {false, true}) {
    wasVirtual ? testapi::useVirtualTime() : testapi::useRealTime();
    begin("a.wav");
    EXPECT_TRUE(testapi::isVirtualTime());
    EXPECT_EQ(renderAdvance(250000), RENDER_NOERROR);
    EXPECT_EQ(testapi::nowMicroseconds(), 250000u);
    finish();
    EXPECT_EQ(testapi::isVirtualTime(), wasVirtual);
  }
}

// The tail runs until the released note and the effects have died away; a
// note that is never released is cut after the longest tail.
TEST_F(AudioRender, TailEndsAtSilenceOrAtItsLimit) {
  struct Case {
    const char* name;
    DWORD program;
    UINT offMs;
  };
  const Case cases[] = {{"released.wav", 0, 100}, {"held.wav", 19, 0}};  // a piano; a church organ
  for (const Case& c : cases) {
    begin(c.name);
    midiOutShortMsg(synthOut, 0xC0 | (c.program << 8));
    scheduleNote(10, c.offMs);
    ASSERT_EQ(renderAdvance(200000), RENDER_NOERROR);
    ASSERT_EQ(renderTail(), RENDER_NOERROR);
    const DWORD frames = renderFrames();
    finish();
    const DWORD songEnd = 44100 / 5;
    const DWORD longest = songEnd + 44100 * RENDER_TAIL_MS / 1000;
    if (c.offMs != 0) {
      EXPECT_GT(frames, songEnd + 4410) << "the release and the reverb ring on";
      EXPECT_LT(frames, longest - 44100) << "and die away well before the limit";
      const Audio audio = read(c.name);
      const double end = static_cast<double>(audio.frames()) / 44100;
      EXPECT_LT(vellato::testing::rms(audio, end - 0.05, end), 1e-4);
    } else {
      EXPECT_EQ(frames, longest);
    }
  }
}

TEST_F(AudioRender, AlikeRendersGiveAlikeBytes) {
  for (const char* type : {".wav", ".flac"}) {
    for (const char* take : {"1", "2"}) {
      begin(std::string(take) + type);
      scheduleNote(20, 300, 60);
      scheduleNote(150, 400, 67);
      ASSERT_EQ(renderAdvance(500000), RENDER_NOERROR);
      ASSERT_EQ(renderTail(), RENDER_NOERROR);
      finish();
    }
    const std::string first = folder_.read(std::string("1") + type);
    EXPECT_GT(first.size(), 10000u);
    EXPECT_TRUE(first == folder_.read(std::string("2") + type)) << type;
  }
}

// A full disk, at any moment of the render: a clear message, nothing under
// the name but what was there before, no temporary file.
TEST_F(AudioRender, FullDiskKeepsNothing) {
  struct Case {
    int64_t budget;
    UINT tenths;  // of a second of sound
  };
  // Nothing at all; the first piece of sound; the last piece, written at the end.
  const Case cases[] = {{0, 10}, {30000, 30}, {70000, 5}};
  for (const Case& c : cases) {
    folder_.write("song.wav", "old");
    testapi::failFileWritesAfter(c.budget, ENOSPC);
    const std::string expected = "cannot write " + folder_.file("song.wav") + ": " + std::strerror(ENOSPC);
    begin("song.wav");
    scheduleNote(10, 0);
    UINT result = RENDER_NOERROR;
    for (UINT tenth = 0; tenth < c.tenths && result == RENDER_NOERROR; ++tenth) result = renderAdvance(100000);
    closeSynth();
    EXPECT_EQ(renderEnd(TRUE), RENDERERR_WRITE) << c.budget;
    EXPECT_EQ(errorText(), expected);
    testapi::failFileWritesAfter(-1, 0);
    EXPECT_EQ(folder_.listing(), "song.wav") << c.budget;
    EXPECT_EQ(folder_.read("song.wav"), "old") << c.budget;
  }
}

}  // namespace
