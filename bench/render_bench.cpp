// Offline render speed and memory: `tkplay --render` against FluidSynth's own
// renderer (`fluidsynth -F`) on the same generated 3-minute General MIDI song
// with the same SoundFont, side by side in one run (the two alternate, so a
// change of the machine's load falls on both). Prints for each the median
// and best wall time, the CPU time, the real-time factor and the peak memory;
// the ratio of the medians; the peak memory of a render above the SoundFont's
// size; and the machine's load average before and after.
//   render_bench TKPLAY FLUIDSYNTH SOUNDFONT [rounds, default 5]   (bench/render_speed.sh runs it)
//   render_bench --song FILE.mid                         (writes the song, to profile a render)
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/audio_reading.h"
#include "support/child_process.h"
#include "support/scratch_folder.h"
#include "support/smf_builder.h"

namespace {

using vellato::testing::SmfBuilder;
using vellato::testing::TrackBuilder;

constexpr uint16_t kDivision = 480;
constexpr int kMeasures = 90;  // of 4/4 at 120 beats per minute: 3 minutes
constexpr int kBeat = kDivision;
constexpr int kMeasure = 4 * kBeat;

// Events of one track by absolute tick; note-offs sort before note-ons of the same tick.
class Part {
 public:
  void note(int tick, int length, int channel, int key, int velocity) {
    events_.insert(
        {{tick, 1}, {static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(key), static_cast<uint8_t>(velocity)}});
    events_.insert({{tick + length, 0}, {static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(key), 0}});
  }
  void program(int channel, int program) {
    events_.insert({{0, 0}, {static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(program)}});
  }
  void writeTo(TrackBuilder& track) const {
    int last = 0;
    for (const auto& [at, bytes] : events_) {
      const auto delta = static_cast<uint32_t>(at.first - last);
      if (bytes.size() == 3) {
        track.channelMessage(delta, bytes[0], {bytes[1], bytes[2]});
      } else {
        track.channelMessage(delta, bytes[0], {bytes[1]});
      }
      last = at.first;
    }
    track.endOfTrack(0);
  }

 private:
  std::multimap<std::pair<int, int>, std::vector<uint8_t>> events_;
};

// A band of six parts over a four-chord progression: piano chords on every
// beat, a string pad, a bass in eighths, a flute melody, a guitar arpeggio in
// sixteenths and drums; some 40 voices sound at once.
std::vector<uint8_t> threeMinuteSong() {
  const int chords[4][4] = {{48, 52, 55, 60}, {45, 48, 52, 57}, {41, 45, 48, 53}, {43, 47, 50, 55}};
  Part piano, strings, bass, flute, guitar, drums;
  piano.program(0, 0);
  strings.program(1, 48);
  bass.program(2, 33);
  flute.program(3, 73);
  guitar.program(4, 25);
  uint32_t seed = 7;
  for (int m = 0; m < kMeasures; ++m) {
    const int* chord = chords[m % 4];
    const int start = m * kMeasure;
    for (int k = 0; k < 4; ++k) strings.note(start, kMeasure - 10, 1, chord[k] + 12, 70);
    for (int beat = 0; beat < 4; ++beat) {
      const int at = start + beat * kBeat;
      for (int k = 1; k < 4; ++k) piano.note(at, kBeat - 40, 0, chord[k] + 12, 80);
      for (int half = 0; half < 2; ++half) {
        bass.note(at + half * kBeat / 2, kBeat / 2 - 20, 2, chord[0] - 12 + (half ? 7 : 0), 95);
        drums.note(at + half * kBeat / 2, kBeat / 4, 9, 42, 70);  // closed hi-hat
      }
      drums.note(at, kBeat / 4, 9, beat % 2 == 0 ? 36 : 38, 100);  // kick, snare
      for (int sixteenth = 0; sixteenth < 4; ++sixteenth) {
        guitar.note(at + sixteenth * kBeat / 4, kBeat / 4, 4, chord[sixteenth] + 24, 60);
      }
      seed = seed * 1103515245u + 12345u;
      flute.note(at, kBeat - 30, 3, chord[(seed >> 16) % 4] + 24, 90);
    }
    if (m % 8 == 7) drums.note(start + kMeasure - kBeat, kBeat, 9, 49, 110);  // crash
  }
  SmfBuilder smf(1, kDivision);
  smf.track().tempo(0, 500000).timeSignature(0, 4, 2).endOfTrack(kMeasures * kMeasure);
  for (const Part* part : {&piano, &strings, &bass, &flute, &guitar, &drums}) part->writeTo(smf.track());
  return smf.bytes();
}

struct Run {
  double wallSeconds = -1;  // -1: it did not run or failed
  double cpuSeconds = 0;
  long peakKiB = 0;
};

// Runs the command to its end: the wall and CPU time and the peak resident
// memory of the process.
Run measure(const std::vector<std::string>& command) {
  const vellato::testing::ChildRun child = vellato::testing::runChild(command);
  Run run;
  if (child.status != 0) return run;
  run.wallSeconds = child.wallSeconds;
  run.cpuSeconds = child.cpuSeconds;
  run.peakKiB = child.peakKiB;
  return run;
}

std::string loadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

double soundSeconds(const std::string& path) {
  vellato::testing::Audio audio;
  if (!vellato::testing::readAudio(path, audio) || audio.sampleRate == 0) return 0;
  return static_cast<double>(audio.frames()) / audio.sampleRate;
}

struct Figures {
  std::vector<Run> runs;
  double median(double Run::*field) const {
    std::vector<double> values;
    for (const Run& r : runs) values.push_back(r.*field);
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
  }
  double best() const {
    double b = 1e9;
    for (const Run& r : runs) b = std::min(b, r.wallSeconds);
    return b;
  }
  long peakKiB() const {
    long p = 0;
    for (const Run& r : runs) p = std::max(p, r.peakKiB);
    return p;
  }
};

void report(const char* name, const Figures& f, double sound) {
  const double wall = f.median(&Run::wallSeconds);
  std::printf("  %-34s median %6.2f s (best %6.2f s), CPU %6.2f s, %5.1f x real time, peak memory %6.1f MiB\n", name,
              wall, f.best(), f.median(&Run::cpuSeconds), sound / wall, static_cast<double>(f.peakKiB()) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--song") {
    const std::vector<uint8_t> song = threeMinuteSong();
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(song.data()), static_cast<std::streamsize>(song.size()));
    return out.good() ? 0 : 1;
  }
  if (argc < 4) {
    std::fprintf(stderr, "usage: render_bench TKPLAY FLUIDSYNTH SOUNDFONT [rounds]\n");
    return 2;
  }
  const std::string tkplay = argv[1];
  const std::string fluidsynth = argv[2];
  const std::string soundFont = argv[3];
  const int rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;
  struct stat fontInfo {};
  if (stat(soundFont.c_str(), &fontInfo) != 0) {
    std::fprintf(stderr, "render_bench: no SoundFont %s\n", soundFont.c_str());
    return 2;
  }
  vellato::testing::ScratchFolder folder;
  const std::vector<uint8_t> song = threeMinuteSong();
  folder.write("song.mid", std::string(song.begin(), song.end()));
  const std::string midi = folder.file("song.mid");
  const std::string ours = folder.file("tkplay.wav");
  const std::string theirs = folder.file("fluidsynth.wav");
  const std::string theirsParallel = folder.file("fluidsynth-2.wav");
  const std::vector<std::string> renderCommand = {tkplay, "--render", ours, "--soundfont", soundFont, midi};
  const std::vector<std::string> fluidCommand = {fluidsynth, "-ni", "-q", "-F", theirs, "-r", "44100", soundFont, midi};
  const std::vector<std::string> fluidParallelCommand = {
      fluidsynth, "-ni", "-q", "-o", "synth.cpu-cores=2", "-F", theirsParallel, "-r", "44100", soundFont, midi};

  const std::string loadBefore = loadAverage();
  Figures render, fluid, fluidParallel;
  for (int round = 0; round < rounds; ++round) {
    render.runs.push_back(measure(renderCommand));
    fluid.runs.push_back(measure(fluidCommand));
    fluidParallel.runs.push_back(measure(fluidParallelCommand));
    for (const Figures* f : {&render, &fluid, &fluidParallel}) {
      if (f->runs.back().wallSeconds < 0) {
        std::fprintf(stderr, "render_bench: a render failed\n");
        return 1;
      }
    }
  }
  const std::string loadAfter = loadAverage();
  const double ourSound = soundSeconds(ours);
  const double theirSound = soundSeconds(theirs);
  std::printf("3-minute song, %d rounds, SoundFont %s (%.1f MiB), 44100 Hz 16-bit WAV; %ld processors\n", rounds,
              soundFont.c_str(), static_cast<double>(fontInfo.st_size) / 1048576, sysconf(_SC_NPROCESSORS_ONLN));
  std::printf("load average before %s, after %s\n", loadBefore.c_str(), loadAfter.c_str());
  std::printf("sound rendered: tkplay %.2f s (with the release tail), fluidsynth %.2f s\n", ourSound, theirSound);
  report("tkplay --render", render, ourSound);
  report("fluidsynth -F", fluid, theirSound);
  report("fluidsynth -F, synth.cpu-cores=2", fluidParallel, theirSound);
  const double ratio = render.median(&Run::wallSeconds) / fluid.median(&Run::wallSeconds);
  std::printf("tkplay / fluidsynth -F (median wall time): %.2f (target at most 1.0)\n", ratio);
  const double above = static_cast<double>(render.peakKiB()) / 1024 - static_cast<double>(fontInfo.st_size) / 1048576;
  std::printf("tkplay's peak memory above the SoundFont's size: %.1f MiB (target under 64 MiB)\n", above);
  return 0;
}
