// Playback timing in real time, into the capture device, against the exact
// tempo map (ticks x microseconds per quarter / division, summed over the tempo
// changes, no rounding):
// 1. a generated song of about three minutes at division 480, dense in events,
//    with four tempo spans: lateness of every message (its capture time against
//    the exact time of its tick, counted from the moment play started), the
//    total-duration error (first to last message), and the CPU the process used
//    while it played, beside the floor: a bare loop that sleeps to 4 ms
//    deadlines with clock_nanosleep, measured in the same run;
// 2. real files at divisions 96, 480 and 960: each file at its own division and,
//    where the division divides them, re-timed to the others (every delta time
//    and the division multiplied: the same music at a finer division).
// Usage: playback_timing_bench [units] [file.mid ...]
//   units: length of the generated song (default 12: about 180 s; 2: about 30 s)
//   files: real files (default: the repository's demo song)
#include <sys/prctl.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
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
#include "platform/files/path_text.h"
#include "platform/testing/test_api.h"

namespace {

namespace testapi = vellato::testapi;
using vellato::bench::BenchSong;

constexpr uint64_t kPeriodMicroseconds = 4000;

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

struct Usage {
  double cpuSeconds;
  long switches;  // voluntary and involuntary context switches
  double callingThreadSeconds;
};

Usage usageNow() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  rusage thread{};
  getrusage(RUSAGE_THREAD, &thread);
  return {seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_nvcsw + usage.ru_nivcsw,
          seconds(thread.ru_utime) + seconds(thread.ru_stime)};
}

struct Cost {
  double wallSeconds;
  double cpuPercent;
  double switchesPerSecond;
  // Of cpuPercent, the calling thread's: while a song plays, the program's
  // message loop (the position notices, the text lines, the end command).
  double callingThreadPercent;
};

template <typename Run>
Cost costOf(Run run) {
  const Usage before = usageNow();
  const uint64_t start = testapi::nowMicroseconds();
  run();
  const double wall = static_cast<double>(testapi::nowMicroseconds() - start) / 1e6;
  const Usage after = usageNow();
  return {wall, 100.0 * (after.cpuSeconds - before.cpuSeconds) / wall,
          static_cast<double>(after.switches - before.switches) / wall,
          100.0 * (after.callingThreadSeconds - before.callingThreadSeconds) / wall};
}

// The least a 4 ms timer thread can cost: sleep to each absolute deadline, nothing else.
void bareSleepLoop(double wallSeconds) {
  std::thread([wallSeconds] {
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    const auto periods = static_cast<long>(wallSeconds * 1e6 / kPeriodMicroseconds);
    for (long n = 0; n < periods; ++n) {
      next.tv_nsec += static_cast<long>(kPeriodMicroseconds * 1000);
      if (next.tv_nsec >= 1000000000L) {
        next.tv_nsec -= 1000000000L;
        ++next.tv_sec;
      }
      clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
  }).join();
}

double percentile(const std::vector<double>& sorted, double p) {
  const auto index = static_cast<size_t>(p / 100.0 * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[index];
}

struct Timing {
  bool played = false;
  size_t messages = 0;
  double first = 0, last = 0, min = 0, p50 = 0, p99 = 0, max = 0;  // lateness, ms
  double totalErrorMs = 0;
  double lengthSeconds = 0;
  Cost cost{};
};

// Plays the song from tick 0 to its end into a fresh capture device and
// compares every message with its expected one and its exact time.
Timing play(const BenchSong& song, const char* label) {
  Timing t;
  testapi::installCaptureDevice(nullptr);
  if (!vellato::bench::startLibrary() || !vellato::bench::loadIntoLibrary(song)) {
    std::fprintf(stderr, "%s: the library could not start or load the song\n", label);
    vellato::bench::stopLibrary();
    return t;
  }
  uint64_t start = 0;
  t.cost = costOf([&] {
    start = testapi::nowMicroseconds();
    t.played = vellato::bench::playToEnd();
  });
  vellato::bench::stopLibrary();
  const std::vector<testapi::CapturedMessage> sent = testapi::capturedMessages();
  if (!t.played || song.expected.empty() || sent.size() < song.expected.size()) {
    std::fprintf(stderr, "%s: did not play (%zu messages captured, %zu expected)\n", label, sent.size(),
                 song.expected.size());
    t.played = false;
    return t;
  }
  std::vector<double> lateness;
  for (size_t i = 0; i < song.expected.size(); ++i) {
    const auto& want = song.expected[i];
    const auto& got = sent[i];
    // Velocities may be scaled by the mixer; status and first data byte are the file's.
    if (got.status != want.status || got.data1 != want.data1) {
      std::fprintf(stderr, "%s: message %zu is %02X %02X, expected %02X %02X at tick %d\n", label, i, got.status,
                   got.data1, want.status, want.data1, want.tick);
      t.played = false;
      return t;
    }
    const double exact = vellato::bench::exactMicroseconds(song, want.tick);
    lateness.push_back((static_cast<double>(got.timeMicroseconds - start) - exact) / 1000.0);
  }
  const double first = vellato::bench::exactMicroseconds(song, song.expected.front().tick);
  const double last = vellato::bench::exactMicroseconds(song, song.expected.back().tick);
  const auto playedSpan = static_cast<double>(sent[song.expected.size() - 1].timeMicroseconds - sent[0].timeMicroseconds);
  t.totalErrorMs = (playedSpan - (last - first)) / 1000.0;
  t.lengthSeconds = last / 1e6;
  t.messages = song.expected.size();
  t.first = lateness.front();
  t.last = lateness.back();
  std::sort(lateness.begin(), lateness.end());
  t.min = lateness.front();
  t.p50 = percentile(lateness, 50);
  t.p99 = percentile(lateness, 99);
  t.max = lateness.back();
  return t;
}

const char* verdict(bool met) { return met ? "met" : "NOT met"; }

std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  const int units = argc > 1 ? std::atoi(argv[1]) : 12;
  if (units < 2) {
    std::fprintf(stderr, "usage: %s [units >= 2] [file.mid ...]\n", argv[0]);
    return 2;
  }
  std::vector<std::string> files;
  for (int i = 2; i < argc; ++i) files.emplace_back(argv[i]);
  if (files.empty()) files.emplace_back(VELLATO_SOURCE_DIR "/examples/demo-song.mid");

  testapi::useRealTime();
  // Division 480; tick lengths of 1041 2/3, 1250 and 833 1/3 us.
  const int32_t unit = 4000;
  const BenchSong song = vellato::bench::makeDenseSong(
      480, {{units * unit, 500000}, {units * unit, 600000}, {units / 2 * unit, 400000}, {units * unit, 500000}}, 4,
      60);
  const Timing dense = play(song, "generated song");
  if (!dense.played) return 1;
  const Cost floor = costOf([&] { bareSleepLoop(std::min(dense.cost.wallSeconds, 60.0)); });

  std::printf("generated song: %zu messages, %u events dispatched, %.3f s exact, %.3f s wall\n", dense.messages,
              song.dispatchedEvents, dense.lengthSeconds, dense.cost.wallSeconds);
  std::printf("  lateness ms: min %.3f  p50 %.3f  p99 %.3f  max %.3f   (targets: p50 <= 2.5, p99 <= 5)\n", dense.min,
              dense.p50, dense.p99, dense.max);
  std::printf("  first message %.3f ms and last %.3f ms after their exact times (the last lies on a period)\n",
              dense.first, dense.last);
  std::printf("  total-duration error: %+.3f ms (first to last message against the exact map; target |e| <= 1)\n",
              dense.totalErrorMs);
  std::printf("  CPU while playing: %.3f %% of one core, %.0f context switches/s; the program's thread %.3f %%, "
              "the timer thread and the rest %.3f %%\n",
              dense.cost.cpuPercent, dense.cost.switchesPerSecond, dense.cost.callingThreadPercent,
              dense.cost.cpuPercent - dense.cost.callingThreadPercent);
  std::printf("  floor, a bare 4 ms clock_nanosleep loop for %.1f s: %.3f %% of one core, %.0f context switches/s\n",
              floor.wallSeconds, floor.cpuPercent, floor.switchesPerSecond);
  const double ratio = floor.cpuPercent > 0 ? dense.cost.cpuPercent / floor.cpuPercent : 0;
  std::printf("  CPU / floor: %.2f (targets: CPU <= 1 %%, within 1.3x of the floor)\n", ratio);
  std::printf("  targets: p50 %s, p99 %s, total-duration error %s, CPU %s, CPU / floor %s\n", verdict(dense.p50 <= 2.5),
              verdict(dense.p99 <= 5.0), verdict(dense.totalErrorMs <= 1.0 && dense.totalErrorMs >= -1.0),
              verdict(dense.cost.cpuPercent <= 1.0), verdict(ratio <= 1.3));

  bool allMet = true;
  for (const std::string& path : files) {
    const std::vector<uint8_t> bytes = readFile(path);
    const BenchSong own = vellato::bench::songFromFile(bytes);
    if (own.expected.empty()) {
      std::printf("%s: not a file with ticks per quarter and channel messages; skipped\n", path.c_str());
      continue;
    }
    for (const uint16_t division : {96, 480, 960}) {
      if (division % own.division != 0) continue;
      const auto factor = static_cast<uint16_t>(division / own.division);
      const BenchSong at = factor == 1 ? own : vellato::bench::songFromFile(vellato::bench::retimed(bytes, factor));
      char label[256];
      std::snprintf(label, sizeof label, "%s at division %u%s", vellato::files::nameOf(path).c_str(), division,
                    factor == 1 ? "" : " (re-timed)");
      const Timing t = play(at, label);
      if (!t.played) {
        allMet = false;
        continue;
      }
      std::printf("%s: %zu messages, %.3f s exact: lateness ms min %.3f p50 %.3f p99 %.3f max %.3f, last %.3f; "
                  "total-duration error %+.3f ms\n",
                  label, t.messages, t.lengthSeconds, t.min, t.p50, t.p99, t.max, t.last, t.totalErrorMs);
      allMet = allMet && t.p50 <= 2.5 && t.p99 <= 5.0 && t.totalErrorMs <= 1.0 && t.totalErrorMs >= -1.0;
    }
  }
  std::printf("real files: targets %s\n", verdict(allMet));
  return 0;
}
