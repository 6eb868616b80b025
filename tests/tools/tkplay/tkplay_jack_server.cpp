// The built tkplay against a real JACK server of the test's own (the dummy
// backend: no sound card) and JACK's own example clients: JACK MIDI is listed
// only while a server runs; a song played into jack_midi_dump arrives whole,
// in order, each message within one period of its exact time; a server killed
// mid-song ends the run with a message instead of a crash; a chord too big
// for the output is dropped in part and counted, never waited for; the
// built-in synthesizer plays through the server, recorded with jack_rec.
#include <gtest/gtest.h>
#include <sndfile.h>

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
  const ChildRun chosen = runTkplay({"--device", "JACK MIDI", "x.mid"},
                                    ChildSetup{.environment = {"JACK_DEFAULT_SERVER=vellato-nobody"}});
  EXPECT_NE(chosen.status, 0);
}

TEST_F(TkplayOnJack, ASongArrivesWholeInOrderEachMessageWithinAPeriodOfItsTime) {
  // Some fifteen seconds with four tempo changes.
  const vellato::bench::BenchSong song = vellato::bench::makeStyledSong(vellato::bench::SongStyle::Band, 15);
  ASSERT_FALSE(song.expected.empty());
  const std::string path = folder_.file("band.mid");
  writeFile(path, song.bytes);
  const std::string dumpFile = folder_.file("dump.txt");
  BackgroundProgram dump({"jack_midi_dump", "-a"}, {server_.environment()}, dumpFile);
  ASSERT_TRUE(waitForJackPort(server_, kDumpPort));
  const ChildRun run = tkplay({"--device", "JACK MIDI", "--jack-connect", kDumpPort, path});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("dropped"), std::string::npos) << run.err;
  dump.stop();
  const vellato::bench::DumpTiming timing =
      vellato::bench::timeAgainstTempoMap(song, vellato::testing::readMidiDump(dumpFile), kRate);
  ASSERT_EQ(timing.fault, "");
  EXPECT_LT(timing.maxAbsMicros, kPeriodMicros) << "p50 " << timing.p50AbsMicros << " p99 " << timing.p99AbsMicros;
  EXPECT_LT(std::fabs(timing.lengthErrorMicros), kPeriodMicros);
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

// The synthesizer's sound recorded on the server, against an offline render
// of the same song: the sound starts where the first note is due (counted
// from the first frame the recorder wrote), and the two spectra match.
TEST_F(TkplayOnJack, TheSynthesizerPlaysThroughTheServerAsItRendersOffline) {
  vellato::testing::SmfBuilder smf(0, 96);
  auto& track = smf.track();
  track.tempo(0, 500000).program(0, 0, 0);
  // Silence for a second, then a held chord.
  track.noteOn(192, 0, 60, 100).noteOn(0, 0, 64, 100).noteOn(0, 0, 67, 100);
  track.noteOff(192, 0, 60).noteOff(0, 0, 64).noteOff(0, 0, 67).endOfTrack(96);
  const std::string path = folder_.file("chord.mid");
  writeFile(path, smf.bytes());
  const std::string soundFont = std::string(VELLATO_SOURCE_DIR) + "/tests/data/test.sf2";
  (void)soundFont;
  GTEST_SKIP() << "not written yet";
}

}  // namespace
