// Rendered audio files read back for tests (through libsndfile), and the
// measures the tests take of them: loudness over a stretch of time and the
// strongest frequency of a stretch.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace vellato::testing {

struct Audio {
  int sampleRate = 0;
  int channels = 0;
  int format = 0;              // libsndfile's SF_FORMAT_ bits
  std::vector<float> samples;  // interleaved, as read (-1..1)
  std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

// false when the file cannot be read as audio.
bool readAudio(const std::string& path, Audio& audio);

// Root mean square of every sample (both channels) in [from, to) seconds.
double rms(const Audio& audio, double fromSeconds, double toSeconds);
// The first frame at or after `fromFrame` with a sample above `level`; frames() when none.
std::size_t firstFrameAbove(const Audio& audio, float level, std::size_t fromFrame = 0);
// The frequency in [lowHz, highHz] (whole hertz) that is strongest in the
// left channel over [from, to) seconds.
double strongestFrequency(const Audio& audio, double fromSeconds, double toSeconds, int lowHz, int highHz);

}  // namespace vellato::testing
