#include "platform/render/peak_limiter.h"

#include <algorithm>
#include <cmath>

namespace vellato::render {
namespace {

// Closer to 1 than this (0.009 dB), a gain coming back is 1: the stream is
// untouched again, some 0.6 s after it was turned down by a third.
constexpr double kUnity = 1e-3;

}  // namespace

PeakLimiter::PeakLimiter(unsigned sampleRate)
    : window_(std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(kLookAheadSeconds * sampleRate)))),
      release_(1.0 - std::exp(-1.0 / (kReleaseSeconds * sampleRate))),
      held_(2 * window_, 0.0f),
      recent_(window_, 1.0f) {
  start();
}

void PeakLimiter::process(const float* interleaved, std::size_t frames, std::vector<float>& out) {
  for (std::size_t i = 0; i < frames; ++i) take(interleaved[2 * i], interleaved[2 * i + 1], out);
}

void PeakLimiter::finish(std::vector<float>& out) {
  // Silence after the end pushes the frames still held out.
  for (std::size_t i = 0; i + 1 < window_; ++i) take(0.0f, 0.0f, out);
  start();
}

// The stream starts after a look-ahead of silence that is not given out: the
// first frames' gains then come from windows that see them, as every other's do.
void PeakLimiter::start() {
  taken_ = 0;
  lowest_.clear();
  released_ = 1.0f;
  std::fill(recent_.begin(), recent_.end(), 1.0f);
  recentSum_ = static_cast<double>(window_);
  recentBelowOne_ = 0;
  std::vector<float> none;
  for (std::size_t i = 0; i + 1 < window_; ++i) take(0.0f, 0.0f, none);
  discard_ = window_ - 1;
}

// Frame n comes in; frame m = n - (window_ - 1) goes out with the average of
// the released gains of the window_ frames up to m, each of which is no more
// than the smallest gain wanted from its own frame to window_ - 1 frames on,
// and so no more than what frame m wants.
void PeakLimiter::take(float left, float right, std::vector<float>& out) {
  const uint64_t n = taken_++;
  const float peak = std::max(std::fabs(left), std::fabs(right));
  const float wanted = peak > 1.0f ? kCeiling / peak : 1.0f;
  while (!lowest_.empty() && lowest_.back().second >= wanted) lowest_.pop_back();
  lowest_.emplace_back(n, wanted);
  held_[(n % window_) * 2] = left;
  held_[(n % window_) * 2 + 1] = right;
  if (n + 1 < window_) return;

  const uint64_t m = n + 1 - window_;
  while (lowest_.front().first < m) lowest_.pop_front();
  const float ahead = lowest_.front().second;
  double back = released_ + (1.0 - released_) * release_;
  if (1.0 - back < kUnity) back = 1.0;
  released_ = std::min(ahead, static_cast<float>(back));

  float& slot = recent_[m % window_];
  recentSum_ += static_cast<double>(released_) - slot;
  recentBelowOne_ += (released_ < 1.0f ? 1 : 0) - (slot < 1.0f ? 1 : 0);
  slot = released_;

  if (discard_ > 0) {
    --discard_;
    return;
  }
  const float* frame = &held_[(m % window_) * 2];
  if (recentBelowOne_ == 0) {
    out.insert(out.end(), frame, frame + 2);
    return;
  }
  const auto gain = static_cast<float>(recentSum_ / static_cast<double>(window_));
  out.push_back(frame[0] * gain);
  out.push_back(frame[1] * gain);
}

}  // namespace vellato::render
