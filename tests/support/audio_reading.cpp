/*
 * Reads a rendered audio file into memory with libsndfile and measures it: RMS loudness over a
 * span of time, the first frame above a level, and the strongest whole-hertz frequency. Every time
 * is turned into a clamped frame index by frameAt. The samples stay interleaved, so a frame index
 * times the channel count gives the index of that frame's first sample.
 */
#include "support/audio_reading.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vellato::testing {
namespace {

std::size_t frameAt(const Audio& audio, double seconds) {
  // Negative times become frame 0, and times past the end become frames(). For example, 0.5 s at
  // 44100 Hz is frame 22050.
  const auto frame = static_cast<std::size_t>(std::max(0.0, seconds) * audio.sampleRate);
  return std::min(frame, audio.frames());
}

}  // namespace

bool readAudio(const std::string& path, Audio& audio) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return false;
  audio.sampleRate = info.samplerate;
  audio.channels = info.channels;
  audio.format = info.format;
  // Sizes the buffer to frames × channels zeros before reading into it.
  audio.samples.assign(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels), 0.0f);
  const sf_count_t got = sf_readf_float(file, audio.samples.data(), info.frames);
  sf_close(file);
  // A short read still fills `audio`, but the call then reports false.
  return got == info.frames;
}

double rms(const Audio& audio, double fromSeconds, double toSeconds) {
  // Multiplying by the channel count takes every channel into the mean. For example, 0.1–0.2 s in
  // stereo at 48000 Hz covers sample indices 9600 to 19200.
  const std::size_t from = frameAt(audio, fromSeconds) * static_cast<std::size_t>(audio.channels);
  const std::size_t to = frameAt(audio, toSeconds) * static_cast<std::size_t>(audio.channels);
  // An empty or reversed span gives 0 rather than dividing by zero.
  if (to <= from) return 0;
  double sum = 0;
  // Sums in double so that long spans do not lose float precision.
  for (std::size_t i = from; i < to; ++i) sum += double{audio.samples[i]} * audio.samples[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

std::size_t firstFrameAbove(const Audio& audio, float level, std::size_t fromFrame) {
  const auto channels = static_cast<std::size_t>(audio.channels);
  for (std::size_t i = fromFrame * channels; i < audio.samples.size(); ++i) {
    // Dividing by the channel count maps a sample in any channel back to its frame.
    if (std::fabs(audio.samples[i]) > level) return i / channels;
  }
  return audio.frames();
}

// A Goertzel filter per frequency: the stretch is short and the band narrow,
// so this costs a few million multiplications.
double strongestFrequency(const Audio& audio, double fromSeconds, double toSeconds, int lowHz, int highHz) {
  const std::size_t from = frameAt(audio, fromSeconds);
  const std::size_t to = frameAt(audio, toSeconds);
  const auto channels = static_cast<std::size_t>(audio.channels);
  double bestPower = -1;
  int best = 0;
  for (int hz = lowHz; hz <= highHz; ++hz) {
    // The Goertzel coefficient is 2·cos(2π·hz/sampleRate).
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * hz / audio.sampleRate);
    double s1 = 0;
    double s2 = 0;
    for (std::size_t frame = from; frame < to; ++frame) {
      // Reads only the first sample of each frame, which is the left channel.
      const double s0 = audio.samples[frame * channels] + coefficient * s1 - s2;
      s2 = s1;
      s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    // The strict comparison keeps the lowest frequency among ties. An empty span scores 0 for
    // every frequency, so lowHz is returned, and a range with lowHz > highHz returns 0.
    if (power > bestPower) {
      bestPower = power;
      best = hz;
    }
  }
  return best;
}

}  // namespace vellato::testing
