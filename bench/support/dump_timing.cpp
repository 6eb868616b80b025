#include "bench/support/dump_timing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vellato::bench {
namespace {

std::size_t lengthOf(uint8_t status) {
  const uint8_t kind = status & 0xF0;
  return kind == 0xC0 || kind == 0xD0 ? 2 : 3;
}

bool same(const ExpectedMessage& want, const testing::DumpedMessage& got, bool compareVelocities) {
  const std::size_t length = lengthOf(want.status);
  if (got.bytes.size() != length || got.bytes[0] != want.status || got.bytes[1] != want.data1) return false;
  if (length == 2) return true;
  const bool velocity = (want.status & 0xF0) == 0x90 && want.data2 != 0;
  return (velocity && !compareVelocities) || got.bytes[2] == want.data2;
}

double percentile(std::vector<double> sorted, double fraction) {
  if (sorted.empty()) return 0;
  const std::size_t at = std::min(sorted.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(sorted.size())));
  return sorted[at];
}

}  // namespace

DumpTiming timeAgainstTempoMap(const BenchSong& song, const std::vector<testing::DumpedMessage>& dump,
                               int sampleRate, bool compareVelocities) {
  DumpTiming timing;
  const std::size_t n = song.expected.size();
  timing.messages = n;
  if (n == 0 || dump.size() < n) {
    timing.fault = "the dump holds " + std::to_string(dump.size()) + " messages, the song " + std::to_string(n);
    return timing;
  }
  std::size_t start = dump.size();
  std::size_t bestRun = 0;
  for (std::size_t k = 0; k + n <= dump.size() && start == dump.size(); ++k) {
    std::size_t run = 0;
    while (run < n && same(song.expected[run], dump[k + run], compareVelocities)) ++run;
    if (run == n) start = k;
    bestRun = std::max(bestRun, run);
  }
  if (start == dump.size()) {
    timing.fault = "the song's messages are not in the dump in order: at most " + std::to_string(bestRun) + " of " +
                   std::to_string(n) + " in a row";
    return timing;
  }
  const double firstExact = exactMicroseconds(song, song.expected.front().tick);
  const double firstFrame = static_cast<double>(dump[start].frame);
  std::vector<double> absolute;
  for (std::size_t i = 0; i < n; ++i) {
    const double exact = exactMicroseconds(song, song.expected[i].tick) - firstExact;
    const double got = (static_cast<double>(dump[start + i].frame) - firstFrame) * 1e6 / sampleRate;
    timing.lateMicros.push_back(got - exact);
    absolute.push_back(std::fabs(got - exact));
  }
  std::sort(absolute.begin(), absolute.end());
  timing.maxAbsMicros = absolute.back();
  timing.p50AbsMicros = percentile(absolute, 0.50);
  timing.p99AbsMicros = percentile(absolute, 0.99);
  timing.lengthErrorMicros = timing.lateMicros.back();
  return timing;
}

}  // namespace vellato::bench
