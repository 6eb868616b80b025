/*
 * Matches a song's expected channel messages against a JACK MIDI dump and measures how late each
 * one came. timeAgainstTempoMap first finds where the first 16 (or fewer) expected messages appear
 * one after another, then walks both lists: a match advances the dump, a mismatch counts the
 * expected message as missing without advancing. From the matches it derives lateness percentiles,
 * errors between neighbouring messages and a least-squares frame rate. xrunsInLog separately sums
 * the lost time from a server log.
 */
#include "bench/support/dump_timing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vellato::bench {
namespace {

// Program change and channel pressure are two bytes; every other channel status is treated as
// three.
std::size_t lengthOf(uint8_t status) {
  const uint8_t kind = status & 0xF0;
  return kind == 0xC0 || kind == 0xD0 ? 2 : 3;
}

bool same(const ExpectedMessage& want, const testing::DumpedMessage& got, bool compareVelocities) {
  const std::size_t length = lengthOf(want.status);
  if (got.bytes.size() != length || got.bytes[0] != want.status || got.bytes[1] != want.data1) return false;
  if (length == 2) return true;
  // Only non-zero note-on velocities may be ignored; a note-on of velocity 0 is a release, and its
  // byte is still compared.
  const bool velocity = (want.status & 0xF0) == 0x90 && want.data2 != 0;
  return (velocity && !compareVelocities) || got.bytes[2] == want.data2;
}

double percentile(const std::vector<double>& sorted, double fraction) {
  if (sorted.empty()) return 0;
  // The index is floor(fraction x size), clamped to the last; for 200 values, 0.99 picks index
  // 198.
  const std::size_t at =
      std::min(sorted.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(sorted.size())));
  return sorted[at];
}

}  // namespace

DumpTiming timeAgainstTempoMap(const BenchSong& song, const std::vector<testing::DumpedMessage>& dump, int sampleRate,
                               bool compareVelocities) {
  DumpTiming timing;
  const std::size_t n = song.expected.size();
  timing.messages = n;
  if (n == 0 || dump.size() < n) {
    timing.fault = "the dump holds " + std::to_string(dump.size()) + " messages, the song " + std::to_string(n);
    return timing;
  }
  // Where the song begins: the first place where its first messages follow
  // one another (the channel volumes a player sends first lie before it).
  const std::size_t lead = std::min<std::size_t>(n, 16);
  std::size_t start = dump.size();
  // Tries each dump offset until the first full run of lead matches; start stays dump.size() when
  // there is none.
  for (std::size_t k = 0; k + lead <= dump.size() && start == dump.size(); ++k) {
    std::size_t run = 0;
    while (run < lead && same(song.expected[run], dump[k + run], compareVelocities)) ++run;
    if (run == lead) start = k;
  }
  if (start == dump.size()) {
    timing.fault = "the song's first messages are not in the dump";
    return timing;
  }
  // Then message by message: one the dump lacks is counted missing.
  const double firstExact = exactMicroseconds(song, song.expected.front().tick);
  const double firstFrame = static_cast<double>(dump[start].frame);
  std::vector<double> absolute;
  std::vector<double> steps;
  std::vector<double> frames;
  std::vector<double> exacts;
  std::size_t j = start;
  for (std::size_t i = 0; i < n; ++i) {
    // A mismatch consumes only the expected message, so one message dropped from the dump costs
    // one miss and the walk picks up again at the next.
    if (j >= dump.size() || !same(song.expected[i], dump[j], compareVelocities)) {
      ++timing.missing;
      continue;
    }
    const double exact = exactMicroseconds(song, song.expected[i].tick) - firstExact;
    // Frames since the song's first message, in microseconds: at 48000 Hz, 4800 frames are 100000
    // us.
    const double got = (static_cast<double>(dump[j].frame) - firstFrame) * 1e6 / sampleRate;
    frames.push_back(static_cast<double>(dump[j].frame) - firstFrame);
    exacts.push_back(exact);
    ++j;
    // Each step compares a lateness with the one found before it, so the first message adds no
    // step.
    if (!timing.lateMicros.empty()) steps.push_back(std::fabs(got - exact - timing.lateMicros.back()));
    timing.lateMicros.push_back(got - exact);
    absolute.push_back(std::fabs(got - exact));
  }
  // More than a tenth missing is a fault: 11 of 100 fails, 10 of 100 passes.
  if (timing.missing * 10 > n) {
    timing.fault = std::to_string(timing.missing) + " of the song's " + std::to_string(n) +
                   " messages are not in the dump in order";
    return timing;
  }
  std::sort(absolute.begin(), absolute.end());
  // At least one message was found here, since too many misses already returned, so back() has an
  // element.
  timing.maxAbsMicros = absolute.back();
  timing.p50AbsMicros = percentile(absolute, 0.50);
  timing.p99AbsMicros = percentile(absolute, 0.99);
  timing.lengthErrorMicros = timing.lateMicros.back();
  std::sort(steps.begin(), steps.end());
  timing.maxAbsStepMicros = steps.empty() ? 0 : steps.back();
  timing.p99AbsStepMicros = percentile(steps, 0.99);
  // The server's own rate: frames against exact times, fitted by least squares.
  const double count = static_cast<double>(frames.size());
  double meanX = 0, meanY = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    meanX += exacts[i] / count;
    meanY += frames[i] / count;
  }
  double covariance = 0, variance = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    covariance += (exacts[i] - meanX) * (frames[i] - meanY);
    variance += (exacts[i] - meanX) * (exacts[i] - meanX);
  }
  // The fitted fields stay 0 when the exact times do not vary, as with a single message, or when
  // the slope is not positive.
  if (variance > 0 && covariance > 0) {
    const double framesPerMicro = covariance / variance;
    timing.fittedRate = framesPerMicro * 1e6;
    std::vector<double> residuals;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      // Each residual turns the frame offset back into microseconds with the fitted slope, so it
      // is lateness against the fitted line, not against the nominal rate.
      residuals.push_back(std::fabs((frames[i] - meanY) / framesPerMicro - (exacts[i] - meanX)));
    }
    std::sort(residuals.begin(), residuals.end());
    timing.fittedMaxAbsMicros = residuals.back();
    timing.fittedP50AbsMicros = percentile(residuals, 0.50);
    timing.fittedP99AbsMicros = percentile(residuals, 0.99);
  }
  return timing;
}

ServerXruns xrunsInLog(const std::string& log) {
  ServerXruns xruns;
  const std::string mark = "XRun = ";
  // Each occurrence of the mark adds one xrun and the number atof reads right after it; the search
  // resumes one past the match.
  for (std::size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
    ++xruns.count;
    xruns.lostMicros += std::atof(log.c_str() + at + mark.size());
  }
  return xruns;
}

}  // namespace vellato::bench
