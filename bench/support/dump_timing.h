// How a song played into JACK kept time, from what `jack_midi_dump -a`
// recorded: the song's messages are found in the dump in order (what a player
// sends before and after, such as channel volumes and the release at the end,
// lies around them), and each message's frame, turned into
// microseconds at the server's rate, is compared with its exact time on the
// tempo map, both counted from the song's first message.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "bench/support/bench_song.h"
#include "support/jack_server.h"

namespace vellato::bench {

struct DumpTiming {
  std::string fault;         // empty when the song was found (a tenth missing at most)
  std::size_t messages = 0;  // of the song
  // Messages the dump lacks: jack_midi_dump drops what comes while its
  // printing falls behind (on a busy machine); the figures leave them out.
  std::size_t missing = 0;
  std::vector<double> lateMicros;  // per message found: dump time minus exact time
  double maxAbsMicros = 0;         // the largest |lateness|
  double p50AbsMicros = 0;
  double p99AbsMicros = 0;
  double lengthErrorMicros = 0;  // the last message's lateness: the song's length error
  // Each message's lateness minus the one before it: the error of each
  // distance between messages. Unlike the lateness it does not add up the
  // frames a dummy server loses when it wakes too late (its xruns).
  double maxAbsStepMicros = 0;
  double p99AbsStepMicros = 0;
  // Against the server's own frame rate, fitted to the song (a dummy server
  // on a busy machine runs slow; a sound card's crystal is off a little too):
  // the rate, and |lateness| from the fitted line.
  double fittedRate = 0;
  double fittedMaxAbsMicros = 0;
  double fittedP50AbsMicros = 0;
  double fittedP99AbsMicros = 0;
};

// The time a dummy server lost to its xruns, from its log
// ("JackTimedDriver::Process XRun = N usec" lines), and how many there were.
struct ServerXruns {
  int count = 0;
  double lostMicros = 0;
};
ServerXruns xrunsInLog(const std::string& log);

// `compareVelocities` false: note-on velocities may differ (a mixer scales them).
DumpTiming timeAgainstTempoMap(const BenchSong& song, const std::vector<testing::DumpedMessage>& dump, int sampleRate,
                               bool compareVelocities = true);

}  // namespace vellato::bench
