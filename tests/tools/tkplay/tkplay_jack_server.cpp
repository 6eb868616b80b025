// The built tkplay against a real JACK server of the test's own (the dummy
// backend: no sound card) and JACK's own example clients: JACK MIDI is listed
// only while a server runs; a song played into jack_midi_dump arrives whole,
// in order, each message within one period of its exact time; a server killed
// mid-song ends the run with a message instead of a crash; a chord too big
// for the output is dropped in part and counted, never waited for; the
// built-in synthesizer plays through the server, recorded with jack_rec.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/bench_song.h"
#include "bench/support/dump_timing.h"
#include "bench/support/styled_song.h"
#include "support/audio_reading.h"
#include "support/child_process.h"
#include "support/jack_server.h"
#include "support/scratch_folder.h"
#include "support/smf_builder.h"
#include "support/watchdog.h"
#include "tools/tkplay/run_tkplay.h"

namespace {

using vellato::testing::BackgroundProgram;
using vellato::testing::ChildRun;
using vellato::testing::ChildSetup;
using vellato::testing::JackTestServer;
using vellato::testing::runTkplay;
using vellato::testing::ScratchFolder;

constexpr int kRate = 48000;
constexpr int kPeriod = 256;
constexpr double kPeriodMicros = 1e6 * kPeriod / kRate;
constexpr const char* kDumpPort = "midi-monitor:input";

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class TkplayOnJack : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.running()) << "jackd did not start:\n" << server_.log(); }

  // tkplay with the server in its environment.
  ChildRun tkplay(const std::vector<std::string>& args, ChildSetup setup = {}) {
    setup.environment.push_back(server_.environment());
    return runTkplay(args, setup);
  }

  vellato::testing::Watchdog watchdog_{240};
  JackTestServer server_{kRate, kPeriod};
  ScratchFolder folder_;
};

TEST_F(TkplayOnJack, JackMidiIsListedOnlyWhileAServerRuns) {
  const ChildRun with = tkplay({"--list"});
  EXPECT_EQ(with.status, 0) << with.err;
  EXPECT_NE(with.out.find("JACK MIDI"), std::string::npos) << with.out;
  // A server name nobody runs: nothing is listed, and nothing waits for it.
  const ChildRun without = runTkplay({"--list"}, ChildSetup{.environment = {"JACK_DEFAULT_SERVER=vellato-nobody"}});
  EXPECT_EQ(without.status, 0) << without.err;
  EXPECT_EQ(without.out.find("JACK MIDI"), std::string::npos) << without.out;
  EXPECT_NE(without.out.find("Built-in Synthesizer"), std::string::npos) << without.out;
  EXPECT_LT(without.wallSeconds, 10.0);
  // A device chosen by a name that is not there is refused, not waited for.
  const ChildRun chosen =
      runTkplay({"--device", "JACK MIDI", "x.mid"}, ChildSetup{.environment = {"JACK_DEFAULT_SERVER=vellato-nobody"}});
  EXPECT_NE(chosen.status, 0);
}

TEST_F(TkplayOnJack, ASongArrivesWholeInOrderEachMessageWithinAPeriodOfItsTime) {
  // Some fifteen seconds with four tempo changes.
  const vellato::bench::BenchSong song = vellato::bench::makeStyledSong(vellato::bench::SongStyle::Band, 15);
  ASSERT_FALSE(song.expected.empty());
  const std::string path = folder_.file("band.mid");
  writeFile(path, song.bytes);
  const std::string dumpFile = folder_.file("dump.txt");
  BackgroundProgram dump(vellato::testing::midiDumpCommand(), {server_.environment()}, dumpFile);
  ASSERT_TRUE(waitForJackPort(server_, kDumpPort));
  const int xrunsBefore = vellato::bench::xrunsInLog(server_.log()).count;
  const ChildRun run = tkplay({"--device", "JACK MIDI", "--jack-connect", kDumpPort, path});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("dropped"), std::string::npos) << run.err;
  dump.stop();
  const vellato::bench::ServerXruns xruns = vellato::bench::xrunsInLog(server_.log());
  const vellato::bench::DumpTiming timing =
      vellato::bench::timeAgainstTempoMap(song, vellato::testing::readMidiDump(dumpFile), kRate);
  ASSERT_EQ(timing.fault, "");
  EXPECT_EQ(timing.missing, 0u) << "messages missing from the dump";
  const std::string figures =
      "max " + std::to_string(timing.maxAbsMicros) + " length " + std::to_string(timing.lengthErrorMicros) +
      " at 48 kHz; at the fitted " + std::to_string(timing.fittedRate) + " Hz: max " +
      std::to_string(timing.fittedMaxAbsMicros) + " p99 " + std::to_string(timing.fittedP99AbsMicros) +
      " µs; server xruns " + std::to_string(xruns.count - xrunsBefore);
  // Against the server's own frame clock: a dummy server on a busy machine
  // runs slow (it loses the time it wakes late), so its rate is fitted.
  EXPECT_NEAR(timing.fittedRate, kRate, kRate * 0.01) << figures;
  EXPECT_LT(timing.fittedMaxAbsMicros, kPeriodMicros) << figures;
}

TEST_F(TkplayOnJack, TheServerKilledMidSongEndsTheRunWithAMessageNotACrash) {
  const vellato::bench::BenchSong song = vellato::bench::makeStyledSong(vellato::bench::SongStyle::Sparse, 20);
  const std::string path = folder_.file("sparse.mid");
  writeFile(path, song.bytes);
  bool killed = false;
  ChildSetup setup;
  setup.onOutput = [&](int, const std::string& out) {
    if (!killed && out.find("measure 3 ") != std::string::npos) {
      killed = true;
      server_.kill();
    }
  };
  const ChildRun run = tkplay({"--device", "JACK MIDI", path}, setup);
  ASSERT_TRUE(killed) << run.out;
  EXPECT_EQ(run.status, 3) << run.err;  // no output: not a signal's 128 + n
  EXPECT_NE(run.err.find("the output device was lost"), std::string::npos) << run.err;
  EXPECT_LT(run.wallSeconds, 15.0) << "the run should stop soon after the server, not play the song out";
}

TEST_F(TkplayOnJack, AChordTooBigForTheOutputIsDroppedInPartAndCountedNeverWaitedFor) {
  // Ten thousand note-ons at one tick, their note-offs a beat later.
  vellato::testing::SmfBuilder smf(0, 96);
  auto& track = smf.track();
  constexpr int kNotes = 10000;
  for (int i = 0; i < kNotes; ++i) track.noteOn(0, static_cast<uint8_t>(i % 16), static_cast<uint8_t>(i % 128), 64);
  for (int i = 0; i < kNotes; ++i) {
    track.noteOff(i == 0 ? 96 : 0, static_cast<uint8_t>(i % 16), static_cast<uint8_t>(i % 128));
  }
  track.endOfTrack();
  const std::string path = folder_.file("chord.mid");
  writeFile(path, smf.bytes());
  const ChildRun run = tkplay({"--device", "JACK MIDI", path});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::size_t said = run.err.find(" MIDI messages were dropped");
  ASSERT_NE(said, std::string::npos) << run.err;
  const std::size_t numberStart = run.err.rfind('\n', said) == std::string::npos ? 0 : run.err.rfind('\n', said) + 1;
  const long dropped = std::atol(run.err.c_str() + numberStart + std::string("tkplay: ").size());
  EXPECT_GT(dropped, 0) << run.err;
  EXPECT_LT(dropped, 2 * kNotes) << "some of them fit";
  EXPECT_LT(run.wallSeconds, 20.0);
}

// A magnitude spectrum of the left channel over [from, from + length) frames,
// at every `stepHz` from lowHz to highHz (a direct sum per frequency).
std::vector<double> spectrum(const vellato::testing::Audio& audio, std::size_t from, std::size_t length, int lowHz,
                             int highHz, int stepHz) {
  std::vector<double> magnitudes;
  const double pi = std::acos(-1.0);
  for (int hz = lowHz; hz <= highHz; hz += stepHz) {
    double re = 0;
    double im = 0;
    for (std::size_t i = 0; i < length && from + i < audio.frames(); ++i) {
      const double window = 0.5 - 0.5 * std::cos(2 * pi * static_cast<double>(i) / static_cast<double>(length));
      const double sample = audio.samples[(from + i) * static_cast<std::size_t>(audio.channels)] * window;
      const double phase = 2 * pi * hz * static_cast<double>(i) / audio.sampleRate;
      re += sample * std::cos(phase);
      im -= sample * std::sin(phase);
    }
    magnitudes.push_back(std::hypot(re, im));
  }
  return magnitudes;
}

float peakOf(const vellato::testing::Audio& audio) {
  float peak = 0;
  for (const float sample : audio.samples) peak = std::max(peak, std::fabs(sample));
  return peak;
}

double cosineSimilarity(const std::vector<double>& a, const std::vector<double>& b) {
  double ab = 0, aa = 0, bb = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    ab += a[i] * b[i];
    aa += a[i] * a[i];
    bb += b[i] * b[i];
  }
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// The synthesizer's sound recorded on the server with jack_rec, against an
// offline render of the same song: the chord sounds where it is due after
// the first note (within a period: the synthesizer's JACK output takes each
// message at the next cycle), and the two spectra match.
TEST_F(TkplayOnJack, TheSynthesizerPlaysThroughTheServerAsItRendersOffline) {
  // One second of silence (time to connect the recorder), a short note, and
  // a held chord exactly a second after it.
  vellato::testing::SmfBuilder smf(0, 96);
  auto& track = smf.track();
  track.tempo(0, 500000).program(0, 0, 0);
  track.noteOn(192, 0, 72, 100).noteOff(24, 0, 72);
  track.noteOn(168, 0, 60, 100).noteOn(0, 0, 64, 100).noteOn(0, 0, 67, 100);
  track.noteOff(192, 0, 60).noteOff(0, 0, 64).noteOff(0, 0, 67).endOfTrack(96);
  const std::string path = folder_.file("chord.mid");
  writeFile(path, smf.bytes());

  const std::string rendered = folder_.file("render.wav");
  const ChildRun render = runTkplay({"--render", rendered, "--sample-rate", "48000", path});
  if (render.status == 3) GTEST_SKIP() << "no General MIDI SoundFont: " << render.err;
  ASSERT_EQ(render.status, 0) << render.err;

  const std::string recorded = folder_.file("recorded.wav");
  BackgroundProgram recorder(
      {"jack_rec", "-f", recorded, "-d", "10", "-b", "16", "system:capture_1", "system:capture_2"},
      {server_.environment()}, "");
  ASSERT_TRUE(waitForJackPort(server_, "jackrec:input2"));
  bool connected = false;
  ChildSetup setup;
  setup.onOutput = [&](int, const std::string& out) {
    if (connected || out.find("Playing") == std::string::npos) return;
    connected = true;
    for (const char* side : {"left", "right"}) {
      const std::string from = std::string("tkplay-synth:") + side;
      const std::string to = std::string("jackrec:input") + (side[0] == 'l' ? "1" : "2");
      const ChildRun link = vellato::testing::runChild({vellato::testing::programInPath("jack_connect"), from, to},
                                                       ChildSetup{.environment = {server_.environment()}});
      EXPECT_EQ(link.status, 0) << from << " -> " << to << ": " << link.err;
    }
  };
  const ChildRun run = tkplay({"--device", "Built-in Synthesizer", path}, setup);
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(connected) << run.out;
  vellato::testing::Audio live;
  vellato::testing::Audio offline;
  ASSERT_TRUE(recorder.waitForExit(30)) << "the recorder ends by itself after its ten seconds";
  ASSERT_TRUE(vellato::testing::readAudio(recorded, live));
  ASSERT_TRUE(vellato::testing::readAudio(rendered, offline));
  ASSERT_EQ(live.sampleRate, 48000);

  // The synthesizer plays quieter live than into a file: a sound starts where
  // it reaches the same share of each recording's loudest sample.
  constexpr float kOnsetShare = 0.02f;
  const float liveLevel = kOnsetShare * peakOf(live);
  const float offlineLevel = kOnsetShare * peakOf(offline);
  const std::size_t liveNote = vellato::testing::firstFrameAbove(live, liveLevel);
  const std::size_t offlineNote = vellato::testing::firstFrameAbove(offline, offlineLevel);
  ASSERT_GT(liveLevel, 0.0f) << "nothing was heard";
  ASSERT_LT(liveNote, live.frames()) << "nothing was heard";
  // The chord: the first sound after the note has died away.
  const std::size_t silentGap = 24000;  // half a second after the note's start
  const std::size_t liveChord = vellato::testing::firstFrameAbove(live, liveLevel, liveNote + silentGap);
  const std::size_t offlineChord = vellato::testing::firstFrameAbove(offline, offlineLevel, offlineNote + silentGap);
  ASSERT_LT(liveChord, live.frames());
  const double liveGap = static_cast<double>(liveChord - liveNote);
  const double offlineGap = static_cast<double>(offlineChord - offlineNote);
  EXPECT_NEAR(liveGap, offlineGap, kPeriod + 64) << "in frames; the chord is due 48000 frames after the note";

  const std::size_t window = 8192;
  const auto liveSpectrum = spectrum(live, liveChord + 2400, window, 100, 4000, 10);
  const auto offlineSpectrum = spectrum(offline, offlineChord + 2400, window, 100, 4000, 10);
  EXPECT_GT(cosineSimilarity(liveSpectrum, offlineSpectrum), 0.9);
}

}  // namespace
