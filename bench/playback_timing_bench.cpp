// Playback timing in real time, into the capture device, against the exact
// tempo map (ticks x microseconds per quarter / division, summed over the tempo
// changes, no rounding), beside the floor: a player that does nothing but sleep
// to each message's exact time (clock_nanosleep to the absolute time, on a
// thread of the same priority as the timer's) and note when it woke.
// Songs, each played by the library and then by the floor, round after round:
// - the dense song, about three minutes at division 480 in four tempo spans:
//   also the total-duration error (first to last message);
// - songs shaped like real ones with tempo changes (bench/support/styled_song.h):
//   a band with four tempo changes, a rubato piano with a tempo on every beat,
//   ritardandos and accelerandos with a tempo every eighth note;
// - any files given, each at its own division and, where the division divides
//   them, re-timed to 96, 480 and 960 (the same music at a finer division).
// Lateness of every message against its exact time, counted from the moment
// play started: p50 and p99 of the library and of the floor and their ratio.
// Usage: playback_timing_bench [rounds] [units] [seconds] [file.mid ...]
//   rounds: how many times each song is played by each (default 2)
//   units: length of the dense song (default 12: about 180 s; 2: about 30 s)
//   seconds: length of each real-style song (default 60)
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/bench_player.h"
#include "bench/support/bench_song.h"
#include "bench/support/dense_song.h"
#include "bench/support/styled_song.h"
#include "platform/files/path_text.h"
#include "platform/testing/test_api.h"
#include "platform/timer/realtime_priority.h"

namespace {

namespace testapi = vellato::testapi;
using vellato::bench::BenchSong;

// Lateness in ms of each message and the first-to-last error of one play.
struct Play {
  bool played = false;
  std::vector<double> lateness;
  double totalErrorMs = 0;
};

// Message i was heard at sentAt[i] (microseconds, the timer's clock) after a
// start at `start`.
Play measure(const BenchSong& song, const std::vector<uint64_t>& sentAt, uint64_t start) {
  Play p;
  p.played = true;
  for (size_t i = 0; i < song.expected.size(); ++i) {
    const double exact = vellato::bench::exactMicroseconds(song, song.expected[i].tick);
    p.lateness.push_back((static_cast<double>(sentAt[i] - start) - exact) / 1000.0);
  }
  const double first = vellato::bench::exactMicroseconds(song, song.expected.front().tick);
  const double last = vellato::bench::exactMicroseconds(song, song.expected.back().tick);
  p.totalErrorMs = (static_cast<double>(sentAt.back() - sentAt.front()) - (last - first)) / 1000.0;
  return p;
}

// Plays the song from tick 0 to its end into a fresh capture device and
// checks every message against its expected one.
Play playWithLibrary(const BenchSong& song, const std::string& label) {
  testapi::installCaptureDevice(nullptr);
  if (!vellato::bench::startLibrary() || !vellato::bench::loadIntoLibrary(song)) {
    std::fprintf(stderr, "%s: the library could not start or load the song\n", label.c_str());
    vellato::bench::stopLibrary();
    return {};
  }
  const uint64_t start = testapi::nowMicroseconds();
  const bool played = vellato::bench::playToEnd();
  vellato::bench::stopLibrary();
  const std::vector<testapi::CapturedMessage> sent = testapi::capturedMessages();
  if (!played || song.expected.empty() || sent.size() < song.expected.size()) {
    std::fprintf(stderr, "%s: did not play (%zu messages captured, %zu expected)\n", label.c_str(), sent.size(),
                 song.expected.size());
    return {};
  }
  std::vector<uint64_t> sentAt;
  for (size_t i = 0; i < song.expected.size(); ++i) {
    const auto& want = song.expected[i];
    const auto& got = sent[i];
    // Velocities may be scaled by the mixer; status and first data byte are the file's.
    if (got.status != want.status || got.data1 != want.data1) {
      std::fprintf(stderr, "%s: message %zu is %02X %02X, expected %02X %02X at tick %d\n", label.c_str(), i,
                   got.status, got.data1, want.status, want.data1, want.tick);
      return {};
    }
    sentAt.push_back(got.timeMicroseconds);
  }
  return measure(song, sentAt, start);
}

// The floor: sleeps to each message's exact time, rounded up to the
// microsecond as the library's clock rounds it, at the timer thread's priority.
Play playWithFloor(const BenchSong& song) {
  std::vector<uint64_t> sentAt(song.expected.size());
  uint64_t start = 0;
  std::thread([&] {
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    sched_param param{};
    param.sched_priority = static_cast<int>(vellato::timer::kTimerPriority);
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
    start = testapi::nowMicroseconds();
    for (size_t i = 0; i < song.expected.size(); ++i) {
      const auto due =
          start + static_cast<uint64_t>(std::ceil(vellato::bench::exactMicroseconds(song, song.expected[i].tick)));
      const timespec at{static_cast<time_t>(due / 1000000u), static_cast<long>(due % 1000000u) * 1000L};
      while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) != 0) {
      }
      sentAt[i] = testapi::nowMicroseconds();
    }
  }).join();
  return measure(song, sentAt, start);
}

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(p / 100.0 * static_cast<double>(values.size() - 1) + 0.5)];
}

const char* verdict(bool met) { return met ? "met" : "NOT met"; }

std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Subject {
  std::string label;
  BenchSong song;
  bool checksDuration;
  std::vector<double> library, floor;  // lateness of every message of every round
  std::vector<double> libraryErrors, floorErrors;
  bool failed = false;
};

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 2;
  const int units = argc > 2 ? std::atoi(argv[2]) : 12;
  const int seconds = argc > 3 ? std::atoi(argv[3]) : 60;
  if (rounds < 1 || units < 2 || seconds < 5) {
    std::fprintf(stderr, "usage: %s [rounds >= 1] [units >= 2] [seconds >= 5] [file.mid ...]\n", argv[0]);
    return 2;
  }
  testapi::useRealTime();
  std::vector<Subject> subjects;
  // Division 480; tick lengths of 1041 2/3, 1250 and 833 1/3 us.
  const int32_t unit = 4000;
  subjects.push_back(
      {"dense song",
       vellato::bench::makeDenseSong(
           480, {{units * unit, 500000}, {units * unit, 600000}, {units / 2 * unit, 400000}, {units * unit, 500000}}, 4,
           60),
       true});
  for (const auto style :
       {vellato::bench::SongStyle::Band, vellato::bench::SongStyle::Rubato, vellato::bench::SongStyle::Ramps}) {
    subjects.push_back({vellato::bench::styleName(style), vellato::bench::makeStyledSong(style, seconds), false});
  }
  for (int i = 4; i < argc; ++i) {
    const std::vector<uint8_t> bytes = readFile(argv[i]);
    const BenchSong own = vellato::bench::songFromFile(bytes);
    if (own.expected.empty()) {
      std::printf("%s: not a file with ticks per quarter and channel messages; skipped\n", argv[i]);
      continue;
    }
    for (const uint16_t division : {96, 480, 960}) {
      if (division % own.division != 0) continue;
      const auto factor = static_cast<uint16_t>(division / own.division);
      subjects.push_back({vellato::files::nameOf(argv[i]) + " at division " + std::to_string(division) +
                              (factor == 1 ? "" : " (re-timed)"),
                          factor == 1 ? own : vellato::bench::songFromFile(vellato::bench::retimed(bytes, factor)),
                          false});
    }
  }

  for (int round = 0; round < rounds; ++round) {
    for (Subject& s : subjects) {
      if (s.failed) continue;
      const Play library = playWithLibrary(s.song, s.label);
      if (!library.played) {
        s.failed = true;
        continue;
      }
      const Play floor = playWithFloor(s.song);
      s.library.insert(s.library.end(), library.lateness.begin(), library.lateness.end());
      s.floor.insert(s.floor.end(), floor.lateness.begin(), floor.lateness.end());
      s.libraryErrors.push_back(library.totalErrorMs);
      s.floorErrors.push_back(floor.totalErrorMs);
    }
  }

  std::printf(
      "playback lateness against the exact tempo map, ms; %d rounds, library then floor each time "
      "(timer thread: %s)\n",
      rounds, vellato::timer::schedulingName(vellato::timer::timerThreadScheduling()));
  bool allMet = true;
  for (const Subject& s : subjects) {
    if (s.failed) {
      std::printf("%s: did not play\n", s.label.c_str());
      allMet = false;
      continue;
    }
    const double lengthSeconds = vellato::bench::exactMicroseconds(s.song, s.song.expected.back().tick) / 1e6;
    const double p50 = percentile(s.library, 50), p99 = percentile(s.library, 99);
    const double f50 = percentile(s.floor, 50), f99 = percentile(s.floor, 99);
    const double worstError = *std::max_element(s.libraryErrors.begin(), s.libraryErrors.end(),
                                                [](double a, double b) { return std::abs(a) < std::abs(b); });
    const bool met = p50 <= 0.3 && p99 <= 1.5 && p50 <= 1.5 * std::max(f50, 0.001) &&
                     p99 <= 1.5 * std::max(f99, 0.001) && (!s.checksDuration || std::abs(worstError) <= 1.0);
    allMet = allMet && met;
    std::printf("%s: %zu messages (%zu tempo spans), %.1f s exact\n", s.label.c_str(), s.song.expected.size(),
                s.song.tempo.size(), lengthSeconds);
    std::printf("  library  p50 %.3f  p99 %.3f  max %.3f   total-duration error, worst of the rounds %+.3f\n", p50, p99,
                percentile(s.library, 100), worstError);
    std::printf("  floor    p50 %.3f  p99 %.3f  max %.3f   total-duration error, first round %+.3f\n", f50, f99,
                percentile(s.floor, 100), s.floorErrors.front());
    std::printf(
        "  library / floor: p50 %.2f, p99 %.2f   targets (p50 <= 0.3, p99 <= 1.5, within 1.5x of the floor%s): "
        "%s\n",
        p50 / std::max(f50, 0.001), p99 / std::max(f99, 0.001), s.checksDuration ? ", duration within 1 ms" : "",
        verdict(met));
  }
  std::printf("all targets: %s\n", verdict(allMet));
  return allMet ? 0 : 1;
}
