// The built tkplay rendering songs into audio files with the built-in
// synthesizer (short songs; each renders in well under a second): the sound
// against the tempo map and the notes, the mixer options, alike bytes for
// alike renders, and output paths it cannot write.
#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "library/tonekit.h"
#include "platform/midi/midiout.h"
#include "platform/testing/test_api.h"
#include "support/audio_reading.h"
#include "support/child_process.h"
#include "support/playback_session.h"
#include "support/scratch_folder.h"
#include "support/smf_builder.h"
#include "support/song_loading.h"
#include "support/test_soundfont.h"
#include "tools/tkplay/run_tkplay.h"

namespace {

namespace testapi = vellato::testapi;
using vellato::testing::Audio;
using vellato::testing::ChildRun;
using vellato::testing::ChildSetup;
using vellato::testing::runTkplay;
using vellato::testing::ScratchFolder;
using vellato::testing::SmfBuilder;

const std::string kDemoSong = std::string(VELLATO_SOURCE_DIR) + "/examples/demo-song.mid";
constexpr double kRate = 44100;
constexpr double kLongestTail = 10.0;

std::string text(const SmfBuilder& smf) {
  const auto bytes = smf.bytes();
  return std::string(bytes.begin(), bytes.end());
}

class TkplayRender : public ::testing::Test {
 protected:
  // Renders with the options into `name`; the run must succeed.
  Audio render(const std::string& name, std::vector<std::string> args) {
    args.insert(args.begin(), {"--render", folder_.file(name)});
    const ChildRun run = runTkplay(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Wrote " + folder_.file(name) + ": "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("100% rendered"), std::string::npos) << run.out;
    Audio audio;
    EXPECT_TRUE(vellato::testing::readAudio(folder_.file(name), audio)) << name;
    return audio;
  }
  std::string song(const std::string& name, const SmfBuilder& smf) {
    folder_.write(name, text(smf));
    return folder_.file(name);
  }

  ScratchFolder folder_;
};

double seconds(const Audio& audio) { return static_cast<double>(audio.frames()) / kRate; }

// When the demo song stops playing, on the library's own clock in virtual time.
double demoSongSeconds() {
  vellato::testing::startPlaybackSession();
  EXPECT_EQ(vellato::testing::loadSongFile(kDemoSong), 6);
  _Play(0);
  vellato::testing::playUntilStopped(60000);
  const double end = static_cast<double>(testapi::nowMicroseconds()) / 1e6;
  vellato::testing::endPlaybackSession();
  return end;
}

// The demo song lasts as its tempo map says (with a tempo change halfway),
// sounds in every second of it, and its last notes ring on after it.
TEST_F(TkplayRender, DemoSongLastsItsTempoMapPlusTheTail) {
  const double end = demoSongSeconds();
  ASSERT_GT(end, 17.0);
  const Audio audio = render("demo.wav", {kDemoSong});
  EXPECT_EQ(audio.sampleRate, 44100);
  EXPECT_GT(seconds(audio), end + 0.5) << "the release tail";
  EXPECT_LE(seconds(audio), end + kLongestTail);
  for (int second = 0; second + 1 < end; ++second) {
    EXPECT_GT(vellato::testing::rms(audio, second, second + 1), 0.02) << "second " << second;
  }
  EXPECT_GT(vellato::testing::rms(audio, end - 0.3, end), 0.01) << "the last notes sound to the end";
}

// At 60 beats per minute a beat lasts a second: notes a beat long on beats
// 0, 3 and 6; from beat 8 (second 8) a tempo of 120, and a last note on beat
// 9 (second 8.5), to the song's end at second 9.
SmfBuilder restingSong() {
  SmfBuilder smf(1, 96);
  smf.track().tempo(0, 1000000).tempo(96 * 8, 500000).endOfTrack(0);
  smf.track()
      .program(0, 0, 0)
      .noteOn(0, 0, 60, 110)
      .noteOff(96, 0, 60)
      .noteOn(192, 0, 64, 110)
      .noteOff(96, 0, 64)
      .noteOn(192, 0, 67, 110)
      .noteOff(96, 0, 67)
      .noteOn(192, 0, 72, 110)
      .noteOff(96, 0, 72)
      .endOfTrack();
  return smf;
}

// Loud where a note plays, silent where the song rests (once the piano's
// release has died away), and the song's end where the tempo map puts it:
// also at twice the tempo and from a later measure.
TEST_F(TkplayRender, SoundWhereNotesPlayAndSilenceWhereTheSongRests) {
  const std::string path = song("rests.mid", restingSong());
  struct Note {
    double on, length;  // seconds
  };
  struct Case {
    std::vector<std::string> options;
    std::vector<Note> notes;
    double end;
  };
  const Case cases[] = {{{}, {{0, 1}, {3, 1}, {6, 1}, {8.5, 0.5}}, 9.0},
                        {{"--tempo-percent", "200"}, {{0, 0.5}, {1.5, 0.5}, {3, 0.5}, {4.25, 0.25}}, 4.5},
                        {{"--from-measure", "2"}, {{2, 1}, {4.5, 0.5}}, 5.0}};  // measure 2 starts on beat 4
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    std::vector<std::string> args = c.options;
    args.push_back(path);
    const Audio audio = render("rests.wav", args);
    for (const Note& note : c.notes) {
      EXPECT_GT(vellato::testing::rms(audio, note.on + 0.02, note.on + note.length), 0.005) << "note at " << note.on;
      if (note.on > 0) {
        EXPECT_LT(vellato::testing::rms(audio, note.on - 0.3, note.on - 0.01), 0.0005) << "rest before " << note.on;
      }
    }
    EXPECT_GE(seconds(audio), c.end + 0.1);
    EXPECT_LE(seconds(audio), c.end + kLongestTail);
  }
}

TEST_F(TkplayRender, AlikeRendersAreAlikeToTheByte) {
  render("1.wav", {kDemoSong});
  render("2.wav", {kDemoSong});
  render("3.wav", {"--volume", "60", kDemoSong});
  const std::string first = folder_.read("1.wav");
  EXPECT_GT(first.size(), 1000000u);
  EXPECT_TRUE(first == folder_.read("2.wav"));
  EXPECT_FALSE(first == folder_.read("3.wav")) << "the volume is heard";
}

// A single flute note, held: twelve semitones up, its strongest frequency doubles.
TEST_F(TkplayRender, TransposeTwelveMovesTheSpectralPeakAnOctave) {
  SmfBuilder smf(1, 96);
  smf.track().tempo(0, 500000).program(0, 0, 73).noteOn(0, 0, 69, 100).noteOff(96 * 4, 0, 69).endOfTrack();
  const std::string path = song("a4.mid", smf);
  const double low = vellato::testing::strongestFrequency(render("0.wav", {path}), 0.5, 1.5, 200, 2000);
  const double high =
      vellato::testing::strongestFrequency(render("12.wav", {"--transpose", "12", path}), 0.5, 1.5, 200, 2000);
  EXPECT_NEAR(low, 440, 440 * 0.02);
  EXPECT_NEAR(high / low, 2.0, 0.02);
}

// FNV-1a, 64 bits, of a file's bytes.
uint64_t checksum(const std::string& bytes) {
  uint64_t hash = 0xcbf29ce484222325u;
  for (const char c : bytes) hash = (hash ^ static_cast<uint8_t>(c)) * 0x100000001b3u;
  return hash;
}

// The demo song stays well within full scale: the limiter leaves it as it
// was. The checksums are of renders made with the tests' SoundFont by this
// tkplay with the limiter taken out of the render's path (each message at
// its exact due time, as the player sends it).
TEST_F(TkplayRender, AQuietSongRendersToTheByteAsBeforeTheLimiter) {
  struct Case {
    std::vector<std::string> options;
    std::size_t size;
    uint64_t checksum;
  };
  const Case cases[] = {{{}, 3365756, 0x8ff6e2b0d0b64464u},
                        {{"--sample-rate", "48000", "--float"}, 7334488, 0xb9220080e2ea598fu}};
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    args.push_back(kDemoSong);
    render("quiet.wav", args);
    const std::string bytes = folder_.read("quiet.wav");
    EXPECT_EQ(bytes.size(), c.size) << ::testing::PrintToString(c.options);
    EXPECT_EQ(checksum(bytes), c.checksum) << ::testing::PrintToString(c.options);
  }
}

// Fifteen channels at full volume, each playing a four-note chord at full
// velocity: far beyond full scale as the synthesizer sums it.
constexpr uint8_t kChord[] = {48, 55, 64, 72};
SmfBuilder loudSong() {
  SmfBuilder smf(0, 96);
  auto& track = smf.track();
  track.tempo(0, 500000);
  for (uint8_t channel = 0; channel < 16; ++channel) {
    if (channel == 9) continue;
    track.controller(0, channel, 7, 127).controller(0, channel, 11, 127).program(0, channel, 0);
    for (const uint8_t key : kChord) track.noteOn(0, channel, key, 127);
  }
  for (uint8_t channel = 0; channel < 16; ++channel) {
    if (channel == 9) continue;
    for (const uint8_t key : kChord) track.noteOff(channel == 0 && key == kChord[0] ? 96 * 2 : 0, channel, key);
  }
  track.endOfTrack();
  return smf;
}

// The loudest sample the synthesizer itself gives the loud song's messages.
float loudSongPeakAsSynthesized() {
  testapi::useOfflineSynth(true);
  HMIDIOUT out = 0;
  EXPECT_EQ(midiOutOpen(&out, testapi::synthDeviceId(), 0, 0, 0), MMSYSERR_NOERROR);
  for (DWORD channel = 0; channel < 16; ++channel) {
    if (channel == 9) continue;
    midiOutShortMsg(out, 0x7F07B0 | channel);
    midiOutShortMsg(out, 0x7F0BB0 | channel);
    midiOutShortMsg(out, 0x0000C0 | channel);
    for (const uint8_t key : kChord) midiOutShortMsg(out, 0x7F0090 | channel | (DWORD{key} << 8));
  }
  std::vector<float> samples(2 * 44100);
  EXPECT_TRUE(testapi::renderSynth(samples.data(), 44100));
  midiOutClose(out);
  testapi::useOfflineSynth(false);
  float peak = 0;
  for (const float sample : samples) peak = std::max(peak, std::fabs(sample));
  return peak;
}

TEST_F(TkplayRender, ALoudSongRendersWithoutASampleClipped) {
  ASSERT_GT(loudSongPeakAsSynthesized(), 2.0f) << "the song must be loud enough to clip";
  const std::string path = song("loud.mid", loudSong());
  for (const char* name : {"loud.wav", "loud.flac"}) {
    const Audio audio = render(name, {path});
    float peak = 0;
    std::size_t clipped = 0;
    for (const float sample : audio.samples) {
      peak = std::max(peak, std::fabs(sample));
      if (std::fabs(sample) >= 32767.0f / 32768.0f) ++clipped;  // a 16-bit extreme
    }
    EXPECT_EQ(clipped, 0u) << name;
    EXPECT_GT(peak, 0.9f) << name << ": limited, not made quiet";
  }
  const Audio floats = render("loud-float.wav", {"--float", path});
  float peak = 0;
  for (const float sample : floats.samples) peak = std::max(peak, std::fabs(sample));
  EXPECT_LE(peak, 1.0f);
}

// The SoundFont chosen in the program (the profile's) is tkplay's too, and
// --soundfont goes over it for the run.
TEST_F(TkplayRender, TheProfilesSoundFontUnlessOneIsGivenForTheRun) {
  const std::string path = song("rests.mid", restingSong());
  std::filesystem::copy_file(vellato::testing::testSoundFont(), folder_.file("good.sf2"));
  folder_.write("bad.sf2", "not a SoundFont");
  struct Case {
    const char* inProfile;
    const char* given;  // null: no --soundfont
    int status;
  };
  const Case cases[] = {
      {"good.sf2", nullptr, 0}, {"bad.sf2", nullptr, 3}, {"bad.sf2", "good.sf2", 0}, {"good.sf2", "bad.sf2", 3}};
  for (const Case& c : cases) {
    folder_.write("vellato.ini", std::string("[Vellato]\nSoundFont=") + folder_.file(c.inProfile) + "\n");
    std::vector<std::string> args = {"--render", folder_.file("out.wav")};
    if (c.given != nullptr) args.insert(args.end(), {"--soundfont", folder_.file(c.given)});
    args.push_back(path);
    ChildSetup setup;
    setup.environment = {"VELLATO_SOUNDFONT", "VELLATO_PROFILE=" + folder_.file("vellato.ini")};
    const ChildRun run = runTkplay(args, setup);
    EXPECT_EQ(run.status, c.status) << c.inProfile << " " << (c.given != nullptr ? c.given : "") << ": " << run.err;
    if (c.status == 3) {
      EXPECT_NE(run.err.find("no usable SoundFont"), std::string::npos) << run.err;
    }
  }
}

// Two tracks on channels 1 and 2, the second ending first. Muting channel 2
// sounds exactly as the song without the second track; unmuted, it differs.
TEST_F(TkplayRender, MutedChannelContributesNothing) {
  auto build = [](bool withSecond) {
    SmfBuilder smf(1, 96);
    smf.track().tempo(0, 500000).program(0, 0, 0).noteOn(0, 0, 60, 100).noteOff(96 * 4, 0, 60).endOfTrack();
    if (withSecond) {
      smf.track().program(0, 1, 48).noteOn(48, 1, 67, 100).noteOff(96 * 2, 1, 67).endOfTrack();
    }
    return smf;
  };
  const std::string both = song("both.mid", build(true));
  const std::string first = song("first.mid", build(false));
  render("muted.wav", {"--mute", "2", both});
  render("alone.wav", {first});
  render("both.wav", {both});
  EXPECT_TRUE(folder_.read("muted.wav") == folder_.read("alone.wav"));
  EXPECT_FALSE(folder_.read("both.wav") == folder_.read("alone.wav"));
}

// Songs follow one another in one file; one that cannot be read is named and
// left out, and the run says so with its status.
TEST_F(TkplayRender, SongsFollowOneAnotherInOneFile) {
  const std::string path = song("rests.mid", restingSong());
  const ChildRun run = runTkplay({"--render", folder_.file("two.flac"), path, folder_.file("missing.mid"), path});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(folder_.file("missing.mid") + ": No such file or directory"), std::string::npos) << run.err;
  Audio audio;
  ASSERT_TRUE(vellato::testing::readAudio(folder_.file("two.flac"), audio));
  EXPECT_GT(seconds(audio), 18.0);
  EXPECT_LE(seconds(audio), 2 * (9.0 + kLongestTail));
}

// Root passes every permission check, so the run that must meet one gives
// up the capabilities that override them (for what it executes, too). It
// stays root, so it still reaches a build tree that only root may enter.
void withoutOverridingPermissions() {
  if (geteuid() != 0) return;
  if (prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0 ||
      prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) != 0) {
    _exit(99);
  }
}

// A file larger than the limit cannot be written, as on a full disk.
void smallFileLimit() {
  signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{100000, 100000};
  setrlimit(RLIMIT_FSIZE, &limit);
}

TEST_F(TkplayRender, OutputItCannotWriteEndsWithStatus1AndLeavesNothing) {
  ASSERT_EQ(mkdir(folder_.file("locked").c_str(), 0555), 0);
  ASSERT_EQ(mkdir(folder_.file("folder.wav").c_str(), 0755), 0);
  folder_.write("old.wav", "old");
  const std::string path = song("song.mid", restingSong());
  struct Case {
    std::string target;
    std::function<void()> inChild;
    int error;
  };
  const Case cases[] = {{folder_.file("missing/out.wav"), nullptr, ENOENT},
                        {folder_.file("locked/out.wav"), withoutOverridingPermissions, EACCES},
                        {folder_.file("folder.wav"), nullptr, EISDIR},
                        {folder_.file("old.wav"), smallFileLimit, EFBIG}};
  const std::string before = folder_.listing();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const ChildRun run = runTkplay({"--render", c.target, path}, {.inChild = c.inChild});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("tkplay: cannot write " + c.target + ": " + std::strerror(c.error) + "\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out.find("Wrote"), std::string::npos) << run.out;
    EXPECT_EQ(folder_.listing(), before);
    EXPECT_EQ(folder_.read("old.wav"), "old");
  }
  chmod(folder_.file("locked").c_str(), 0755);
}

TEST_F(TkplayRender, MistakesOfTheCommandLineAndTheSoundFont) {
  const std::string path = song("song.mid", restingSong());
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {{"--render", folder_.file("out.mp3"), path},
       2,
       "tkplay: cannot render into " + folder_.file("out.mp3") + ": the name must end in .wav or .flac\n"},
      {{"--render", folder_.file("out.wav"), "--soundfont", folder_.file("none.sf2"), path},
       3,
       "for output: error 0045: no usable SoundFont\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ChildRun run = runTkplay(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(folder_.listing(), "song.mid");
  }
}

// Ctrl-C stops the render and keeps nothing of it.
TEST_F(TkplayRender, InterruptedRenderLeavesNothing) {
  const std::string path = song("song.mid", restingSong());
  const ChildRun run = runTkplay({"--render", folder_.file("out.wav"), "--tempo-percent", "5", path},
                                 {.interruptOn = "Rendering", .interruptSignals = {SIGINT}});
  EXPECT_EQ(run.status, 130) << run.err;
  EXPECT_NE(run.err.find("interrupted; nothing was written"), std::string::npos) << run.err;
  EXPECT_EQ(folder_.listing(), "song.mid");
}

}  // namespace
