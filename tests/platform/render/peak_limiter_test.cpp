// The render's look-ahead limiter: untouched to the bit within full scale,
// never beyond its ceiling around what would clip, both channels alike, the
// same whatever the pieces the stream comes in, and back to untouched after.
#include "platform/render/peak_limiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using vellato::render::PeakLimiter;

// The one sample rate used both to build test signals and to construct every limiter.
constexpr unsigned kRate = 44100;

// Interleaved stereo: a 440 Hz sine at `level`, the right channel at `right` times the left.
std::vector<float> sine(std::size_t frames, float level, float right = 1.0f) {
  // Interleaved stereo: frame i has its left sample at index 2i and its right at 2i+1, so right =
  // -0.5 gives an inverted half-level copy.
  std::vector<float> samples(2 * frames);
  for (std::size_t i = 0; i < frames; ++i) {
    samples[2 * i] = level * static_cast<float>(std::sin(2 * M_PI * 440.0 * static_cast<double>(i) / kRate));
    samples[2 * i + 1] = right * samples[2 * i];
  }
  return samples;
}

// Feeds `in` to one limiter `piece` frames at a time; the last piece takes whatever is left, e.g.
// 44100 frames in pieces of 1000 make 44 full pieces and one of 100. finish then flushes what the
// look-ahead still holds.
std::vector<float> limited(const std::vector<float>& in, std::size_t piece) {
  PeakLimiter limiter(kRate);
  std::vector<float> out;
  for (std::size_t at = 0; at < in.size() / 2; at += piece) {
    limiter.process(in.data() + 2 * at, std::min(piece, in.size() / 2 - at), out);
  }
  limiter.finish(out);
  return out;
}

// Loudest absolute sample over frames [from, to) on both channels, clamped to the data's end.
float peak(const std::vector<float>& samples, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  float highest = 0;
  for (std::size_t i = 2 * from; i < std::min(samples.size(), 2 * to); ++i)
    highest = std::max(highest, std::fabs(samples[i]));
  return highest;
}

// memcmp compares bit patterns, so even a change to the last bit or from 0.0 to -0.0 counts as a
// difference; from and to are frames.
bool sameBits(const std::vector<float>& a, const std::vector<float>& b, std::size_t from, std::size_t to) {
  return std::memcmp(a.data() + 2 * from, b.data() + 2 * from, (to - from) * 2 * sizeof(float)) == 0;
}

TEST(PeakLimiter, WithinFullScaleEverySampleComesOutAsItWent) {
  std::vector<float> in = sine(kRate, 1.0f, -0.5f);
  // Indexes 1000 and 1001 are the left and right samples of frame 500, set to exactly +1 and -1.
  in[1000] = 1.0f;  // full scale itself is no clipping
  in[1001] = -1.0f;
  for (std::size_t piece : {std::size_t{1}, std::size_t{64}, std::size_t{1000}, std::size_t{kRate}}) {
    const std::vector<float> out = limited(in, piece);
    ASSERT_EQ(out.size(), in.size()) << piece;
    EXPECT_TRUE(sameBits(in, out, 0, kRate)) << piece;
  }
}

TEST(PeakLimiter, WhatWouldClipStaysUnderTheCeilingAndTheRestIsUntouched) {
  struct Case {
    const char* what;
    std::size_t from, to;  // the loud frames
    float level;
  };
  // The last case covers the final 50 frames of the 2 * kRate frames built below.
  const Case cases[] = {{"one sample", 20000, 20001, 1.5f},
                        {"a burst", 20000, 30000, 3.0f},
                        {"at the very start", 0, 100, 2.0f},
                        {"at the very end", 2 * kRate - 50, 2 * kRate, 2.0f}};
  // The look-ahead in frames: kLookAheadSeconds times 44100.
  const std::size_t lookAhead = static_cast<std::size_t>(PeakLimiter::kLookAheadSeconds * kRate);
  for (const Case& c : cases) {
    std::vector<float> in = sine(2 * kRate, 0.8f);
    // A single loud frame gets `level` outright on both channels; longer spans rescale the 0.8
    // sine so its peak becomes `level`, e.g. 0.8 scaled to 3.0 for the burst.
    for (std::size_t i = 2 * c.from; i < 2 * c.to; ++i) in[i] = c.from + 1 == c.to ? c.level : in[i] / 0.8f * c.level;
    const std::vector<float> out = limited(in, 333);
    ASSERT_EQ(out.size(), in.size()) << c.what;
    EXPECT_LE(peak(out), PeakLimiter::kCeiling) << c.what;
    EXPECT_GT(peak(out, c.from, c.to), 0.9f * PeakLimiter::kCeiling) << c.what << ": limited, not silenced";
    // Only a loud part that starts later than one look-ahead leaves untouched frames before it.
    if (c.from > lookAhead) {
      EXPECT_TRUE(sameBits(in, out, 0, c.from - lookAhead)) << c.what << ": the gain falls only within the look-ahead";
    }
    // A second after the loud part, the gain is back at 1.
    if (c.to + kRate < 2 * kRate) {
      EXPECT_TRUE(sameBits(in, out, c.to + kRate, 2 * kRate)) << c.what;
    }
  }
}

TEST(PeakLimiter, BothChannelsAreTurnedDownAlike) {
  // The left peaks at 2.0 and clips, while the right peaks at 0.5.
  const std::vector<float> in = sine(kRate / 2, 2.0f, 0.25f);  // the left would clip, the right not
  const std::vector<float> out = limited(in, 512);
  EXPECT_LE(peak(out), PeakLimiter::kCeiling);
  for (std::size_t i = 0; i < in.size() / 2; ++i) {
    // Near-zero left samples are skipped, because their ratios are dominated by rounding.
    if (std::fabs(in[2 * i]) < 0.1f) continue;
    EXPECT_NEAR(out[2 * i + 1] / in[2 * i + 1], out[2 * i] / in[2 * i], 1e-4f) << i;
  }
}

TEST(PeakLimiter, ThePiecesTheStreamComesInChangeNothing) {
  std::vector<float> in = sine(kRate / 4, 0.7f);
  // These are sample indexes, so frames 2000 to 4000 on both channels reach a peak of 1.75.
  for (std::size_t i = 4000; i < 8000; ++i) in[i] *= 2.5f;
  const std::vector<float> whole = limited(in, in.size());
  for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{220}, std::size_t{4096}}) {
    // Exact float equality: a different split into pieces must not change a single bit of the
    // output.
    EXPECT_EQ(limited(in, piece), whole) << piece;
  }
}

TEST(PeakLimiter, OneLimiterServesStreamAfterStream) {
  PeakLimiter limiter(kRate);
  std::vector<float> loud = sine(1000, 4.0f);
  std::vector<float> out;
  limiter.process(loud.data(), 1000, out);
  limiter.finish(out);
  const std::vector<float> quiet = sine(3000, 0.5f);
  std::vector<float> second;
  limiter.process(quiet.data(), 3000, second);
  limiter.finish(second);
  // The quiet stream comes out bit for bit as it went in, so finish leaves no lowered gain and no
  // held samples from the loud stream.
  EXPECT_EQ(second, quiet) << "a finished stream leaves nothing behind";
}

}  // namespace
