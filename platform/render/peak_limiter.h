// A look-ahead peak limiter for offline renders, where it may look as far
// ahead as it needs. A stereo stream passes through untouched, to the bit,
// wherever no sample goes beyond full scale (1.0); around one that would,
// both channels are turned down together, smoothly, so that no sample goes
// beyond kCeiling: the gain falls over the look-ahead before the loudest
// sample, holds, and comes back over the release after it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/platform_api.h"

namespace vellato::render {

class VELLATO_PLATFORM_API PeakLimiter {
 public:
  // Where limited samples peak: a little below full scale, so that they stay
  // clear of the 16-bit extremes.
  static constexpr float kCeiling = 0.99f;
  static constexpr double kLookAheadSeconds = 0.005;
  static constexpr double kReleaseSeconds = 0.1;

  explicit PeakLimiter(unsigned sampleRate);
  // Takes frames of interleaved stereo samples and appends the frames that
  // are final to `out`: everything up to the look-ahead behind the newest.
  void process(const float* interleaved, std::size_t frames, std::vector<float>& out);
  // The end of the stream: appends the frames still held.
  void finish(std::vector<float>& out);
  // Frames held back at most.
  std::size_t delay() const { return window_ - 1; }

 private:
  void start();
  void take(float left, float right, std::vector<float>& out);

  // Invariant: window_ >= 1; the frames taken but not yet given out are the
  // last window_ - 1 ones (counting the silence before the start), frame k at
  // held_[(k % window_) * 2].
  std::size_t window_;
  double release_;  // the part of the way back to 1 the gain goes in one frame
  uint64_t taken_ = 0;
  std::vector<float> held_;
  // The look-ahead's smallest gain: frame indexes whose wanted gains rise from front to back.
  std::deque<std::pair<uint64_t, float>> lowest_;
  float released_ = 1.0f;      // the held-and-released gain of the newest whole window
  std::vector<float> recent_;  // the last window_ released gains, by index % window_
  double recentSum_ = 0;
  std::size_t recentBelowOne_ = 0;  // how many of them are below 1
  std::size_t discard_ = 0;         // frames of the silence before the start still to come out
};

}  // namespace vellato::render
