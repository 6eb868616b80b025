// How exactly tkplay's messages reach a JACK client: a private dummy server
// (-r 48000 -p 256), tkplay playing a song with tempo changes into JACK MIDI,
// jack_midi_dump -a recording what arrives; then each message's lateness
// against the song's tempo map (max, p50, p99 of |lateness|) and the song's
// length error. The same once more with every message at the start of the
// cycle after it came (VELLATO_JACK_AT_CYCLE_START=1, the naive way), and the
// ratios of the two.
//   jack_timing_bench [SECONDS [STYLE]]   STYLE: band (default), rubato, ramps, sparse
// JACK's clock is CLOCK_MONOTONIC_RAW and the timer's CLOCK_MONOTONIC, which
// the system slews; the bench prints how far they drifted apart over the run,
// the part of the length error that no player can remove. A dummy server that
// wakes too late (an xrun, on a busy machine) loses those frames for good, so
// its frame clock falls behind and every later message looks early by as much:
// the bench prints the xruns the server logged, and the error of each distance
// between messages, which such losses do not add up in.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/bench_song.h"
#include "bench/support/dump_timing.h"
#include "bench/support/styled_song.h"
#include "support/child_process.h"
#include "support/jack_server.h"
#include "support/scratch_folder.h"

namespace {

using vellato::bench::DumpTiming;
using vellato::bench::SongStyle;

constexpr int kRate = 48000;
constexpr int kPeriod = 256;

double clockSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct Round {
  DumpTiming timing;
  vellato::bench::ServerXruns xruns;  // of the server during this round
  double driftMicros = 0;             // CLOCK_MONOTONIC_RAW minus CLOCK_MONOTONIC over the song
  bool ok = false;
};

Round play(const vellato::testing::JackTestServer& server, const vellato::bench::BenchSong& song,
           const std::string& songPath, const std::string& dumpPath, bool atCycleStart) {
  Round round;
  vellato::testing::BackgroundProgram dump(vellato::testing::midiDumpCommand(), {server.environment()}, dumpPath);
  if (!vellato::testing::waitForJackPort(server, "midi-monitor:input")) {
    std::fprintf(stderr, "jack_midi_dump did not start\n");
    return round;
  }
  std::vector<std::string> environment = {server.environment()};
  environment.push_back(atCycleStart ? "VELLATO_JACK_AT_CYCLE_START=1" : "VELLATO_JACK_AT_CYCLE_START");
  const vellato::bench::ServerXruns before = vellato::bench::xrunsInLog(server.log());
  const double raw0 = clockSeconds(CLOCK_MONOTONIC_RAW);
  const double mono0 = clockSeconds(CLOCK_MONOTONIC);
  const vellato::testing::ChildRun run = vellato::testing::runChild(
      {TKPLAY_PATH, "--device", "JACK MIDI", "--jack-connect", "midi-monitor:input", songPath},
      vellato::testing::ChildSetup{.environment = environment});
  round.driftMicros = ((clockSeconds(CLOCK_MONOTONIC_RAW) - raw0) - (clockSeconds(CLOCK_MONOTONIC) - mono0)) * 1e6;
  dump.stop();
  const vellato::bench::ServerXruns after = vellato::bench::xrunsInLog(server.log());
  round.xruns = {after.count - before.count, after.lostMicros - before.lostMicros};
  if (run.status != 0 || !run.err.empty()) {
    std::fprintf(stderr, "tkplay (%d): %s\n", run.status, run.err.c_str());
    if (run.status != 0) return round;
  }
  round.timing = vellato::bench::timeAgainstTempoMap(song, vellato::testing::readMidiDump(dumpPath), kRate);
  if (!round.timing.fault.empty()) {
    std::fprintf(stderr, "%s\n", round.timing.fault.c_str());
    return round;
  }
  round.ok = true;
  return round;
}

void print(const char* label, const Round& r, double songSeconds) {
  std::printf(
      "%-12s max %8.1f us  p50 %7.1f us  p99 %8.1f us  length error %+8.1f us over %.1f s"
      "  (clock drift %+.1f us)\n",
      label, r.timing.maxAbsMicros, r.timing.p50AbsMicros, r.timing.p99AbsMicros, r.timing.lengthErrorMicros,
      songSeconds, r.driftMicros);
  std::printf(
      "%-12s distance between messages: max error %8.1f us  p99 %7.1f us;"
      "  server xruns %d (%.1f us lost); %zu of %zu messages missing from the dump\n",
      "", r.timing.maxAbsStepMicros, r.timing.p99AbsStepMicros, r.xruns.count, r.xruns.lostMicros, r.timing.missing,
      r.timing.messages);
  std::printf("%-12s at the server's own rate (%.1f Hz, fitted): max %8.1f us  p50 %7.1f us  p99 %8.1f us\n", "",
              r.timing.fittedRate, r.timing.fittedMaxAbsMicros, r.timing.fittedP50AbsMicros,
              r.timing.fittedP99AbsMicros);
}

double ratio(double naive, double exact) { return exact > 0 ? naive / exact : 0; }

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 180;
  SongStyle style = SongStyle::Band;
  if (argc > 2) {
    const std::string name = argv[2];
    style = name == "rubato"   ? SongStyle::Rubato
            : name == "ramps"  ? SongStyle::Ramps
            : name == "sparse" ? SongStyle::Sparse
                               : SongStyle::Band;
  }
  const vellato::bench::BenchSong song = vellato::bench::makeStyledSong(style, seconds);
  if (song.expected.empty()) return 1;
  vellato::testing::ScratchFolder folder;
  const std::string songPath = folder.file("song.mid");
  {
    std::ofstream out(songPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(song.bytes.data()), static_cast<std::streamsize>(song.bytes.size()));
  }
  const double songSeconds = (vellato::bench::exactMicroseconds(song, song.expected.back().tick) -
                              vellato::bench::exactMicroseconds(song, song.expected.front().tick)) /
                             1e6;
  vellato::testing::JackTestServer server(kRate, kPeriod);
  if (!server.running()) {
    std::fprintf(stderr, "jackd did not start:\n%s\n", server.log().c_str());
    return 1;
  }
  std::printf("%s song: %zu messages, %zu tempo spans, %.1f s; server -r %d -p %d (a period is %.1f us)\n",
              vellato::bench::styleName(style), song.expected.size(), song.tempo.size(), songSeconds, kRate, kPeriod,
              1e6 * kPeriod / kRate);
  const Round exact = play(server, song, songPath, folder.file("exact.txt"), false);
  if (!exact.ok) return 1;
  print("due frame", exact, songSeconds);
  const Round naive = play(server, song, songPath, folder.file("naive.txt"), true);
  if (!naive.ok) return 1;
  print("cycle start", naive, songSeconds);
  std::printf("cycle start / due frame, at the server's own rate: max %.1fx  p50 %.1fx  p99 %.1fx\n",
              ratio(naive.timing.fittedMaxAbsMicros, exact.timing.fittedMaxAbsMicros),
              ratio(naive.timing.fittedP50AbsMicros, exact.timing.fittedP50AbsMicros),
              ratio(naive.timing.fittedP99AbsMicros, exact.timing.fittedP99AbsMicros));
  return 0;
}
