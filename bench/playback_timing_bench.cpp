// Playback timing in real time: a generated song of about three minutes, dense
// in events, with four tempo spans, plays into the capture device. Every
// captured message is matched to the event it came from; its lateness is its
// capture time against the ideal time of its tick (the tempo map with the
// library's truncated tick length), counted from the moment play started.
// Prints p50, p99 and max lateness, the total-duration error (first to last
// message, against the ideal), and the CPU time the process used while the
// song played (getrusage, user + system, over the wall time).
// Usage: playback_timing_bench [units]   (default 12: about 180 s; 2: about 30 s)
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/support/bench_player.h"
#include "bench/support/dense_song.h"
#include "platform/testing/test_api.h"

namespace {

namespace testapi = vellato::testapi;
using vellato::bench::DenseSong;

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double percentile(const std::vector<int64_t>& sorted, double p) {
  const auto index = static_cast<size_t>(p / 100.0 * static_cast<double>(sorted.size() - 1) + 0.5);
  return static_cast<double>(sorted[index]) / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
  const int units = argc > 1 ? std::atoi(argv[1]) : 12;
  if (units < 2) {
    std::fprintf(stderr, "usage: %s [units >= 2]\n", argv[0]);
    return 2;
  }
  // Division 480. Each span ends where its ticks fill whole 4 ms periods
  // exactly (1041 us x 4000 ticks, 1250 us x 16, 833 us x 4000), so a tempo
  // change never falls inside a period and the ideal times stay comparable.
  const int32_t unit = 4000;
  const DenseSong song = vellato::bench::makeDenseSong(
      480, {{units * unit, 500000}, {units * unit, 600000}, {units / 2 * unit, 400000}, {units * unit, 500000}}, 4,
      60);

  testapi::useRealTime();
  testapi::installCaptureDevice(nullptr);
  if (!vellato::bench::startLibrary() || !vellato::bench::loadIntoLibrary(song)) {
    std::fprintf(stderr, "the library could not start or load the song\n");
    return 1;
  }
  const double cpuBefore = cpuSeconds();
  const uint64_t start = testapi::nowMicroseconds();
  const bool played = vellato::bench::playToEnd();
  const uint64_t finish = testapi::nowMicroseconds();
  const double cpuUsed = cpuSeconds() - cpuBefore;
  vellato::bench::stopLibrary();
  if (!played) {
    std::fprintf(stderr, "play did not start\n");
    return 1;
  }

  const std::vector<testapi::CapturedMessage> sent = testapi::capturedMessages();
  if (sent.size() < song.expected.size()) {
    std::fprintf(stderr, "captured %zu messages, expected %zu\n", sent.size(), song.expected.size());
    return 1;
  }
  std::vector<int64_t> lateness;
  lateness.reserve(song.expected.size());
  for (size_t i = 0; i < song.expected.size(); ++i) {
    const auto& want = song.expected[i];
    const auto& got = sent[i];
    if (got.status != want.status || got.data1 != want.data1 || got.data2 != want.data2) {
      std::fprintf(stderr, "message %zu is %02X %02X %02X, expected %02X %02X %02X at tick %d\n", i, got.status,
                   got.data1, got.data2, want.status, want.data1, want.data2, want.tick);
      return 1;
    }
    const int64_t ideal = vellato::bench::idealMicroseconds(song, want.tick);
    lateness.push_back(static_cast<int64_t>(got.timeMicroseconds - start) - ideal);
  }
  const int64_t firstIdeal = vellato::bench::idealMicroseconds(song, song.expected.front().tick);
  const int64_t lastIdeal = vellato::bench::idealMicroseconds(song, song.expected.back().tick);
  const auto playedSpan = static_cast<int64_t>(sent[song.expected.size() - 1].timeMicroseconds - sent[0].timeMicroseconds);
  const double totalError = static_cast<double>(playedSpan - (lastIdeal - firstIdeal)) / 1000.0;

  std::vector<int64_t> sorted = lateness;
  std::sort(sorted.begin(), sorted.end());
  const double wall = static_cast<double>(finish - start) / 1e6;
  const double cpuPercent = 100.0 * cpuUsed / wall;
  std::printf("playback timing: %zu messages, %u events dispatched, %.3f s ideal, %.3f s wall\n",
              song.expected.size(), song.dispatchedEvents, static_cast<double>(lastIdeal) / 1e6, wall);
  std::printf("lateness ms: min %.3f  p50 %.3f  p99 %.3f  max %.3f   (targets: p50 < 2.5, p99 < 5)\n",
              percentile(sorted, 0), percentile(sorted, 50), percentile(sorted, 99), percentile(sorted, 100));
  std::printf("total-duration error: %+.3f ms (first to last message against the ideal; target |e| < 2)\n",
              totalError);
  std::printf("CPU while playing: %.3f s over %.3f s = %.3f %% of one core (target < 1 %%)\n", cpuUsed, wall,
              cpuPercent);
  auto verdict = [](bool met) { return met ? "met" : "NOT met"; };
  std::printf("targets: p50 %s, p99 %s, total-duration error %s, CPU %s\n", verdict(percentile(sorted, 50) < 2.5),
              verdict(percentile(sorted, 99) < 5.0), verdict(totalError < 2.0 && totalError > -2.0),
              verdict(cpuPercent < 1.0));
  return 0;
}
