#include "bench/support/dump_timing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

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
  std::size_t bestStart = 0;
  for (std::size_t k = 0; k + n <= dump.size() && start == dump.size(); ++k) {
    std::size_t run = 0;
    while (run < n && same(song.expected[run], dump[k + run], compareVelocities)) ++run;
    if (run == n) start = k;
    if (run > bestRun) {
      bestRun = run;
      bestStart = k;
    }
  }
  if (start == dump.size()) {
    const ExpectedMessage& want = song.expected[bestRun];
    const testing::DumpedMessage& got = dump[bestStart + bestRun];
    char detail[160];
    std::snprintf(detail, sizeof detail, "; message %zu (tick %d) should be %02X %02X %02X, the dump has %02X %02X %02X",
                  bestRun, want.tick, want.status, want.data1, want.data2, got.bytes[0],
                  got.bytes.size() > 1 ? got.bytes[1] : 0, got.bytes.size() > 2 ? got.bytes[2] : 0);
    timing.fault = "the song's messages are not in the dump in order: at most " + std::to_string(bestRun) + " of " +
                   std::to_string(n) + " in a row" + detail;
    return timing;
  }
  const double firstExact = exactMicroseconds(song, song.expected.front().tick);
  const double firstFrame = static_cast<double>(dump[start].frame);
  std::vector<double> absolute;
  std::vector<double> steps;
  for (std::size_t i = 0; i < n; ++i) {
    const double exact = exactMicroseconds(song, song.expected[i].tick) - firstExact;
    const double got = (static_cast<double>(dump[start + i].frame) - firstFrame) * 1e6 / sampleRate;
    timing.lateMicros.push_back(got - exact);
    absolute.push_back(std::fabs(got - exact));
    if (i > 0) steps.push_back(std::fabs(timing.lateMicros[i] - timing.lateMicros[i - 1]));
  }
  std::sort(steps.begin(), steps.end());
  timing.maxAbsStepMicros = steps.empty() ? 0 : steps.back();
  timing.p99AbsStepMicros = percentile(steps, 0.99);
  std::sort(absolute.begin(), absolute.end());
  timing.maxAbsMicros = absolute.back();
  timing.p50AbsMicros = percentile(absolute, 0.50);
  timing.p99AbsMicros = percentile(absolute, 0.99);
  timing.lengthErrorMicros = timing.lateMicros.back();
  return timing;
}

ServerXruns xrunsInLog(const std::string& log) {
  ServerXruns xruns;
  const std::string mark = "XRun = ";
  for (std::size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
    ++xruns.count;
    xruns.lostMicros += std::atof(log.c_str() + at + mark.size());
  }
  return xruns;
}

}  // namespace vellato::bench
