// How loud the built-in synthesizer plays songs with a SoundFont: each song
// plays in virtual time into the offline synthesizer and its samples are
// measured as the synthesizer gives them, before any limiter. Shown for the
// render's gain (what a render would clip without its limiter) and for the
// gain of live playback, which has no limiter: there the loudest sample must
// stay below full scale.
//   synth_headroom_bench [--soundfont FILE] [SONG.mid...]
// The SoundFont: the tests' own unless given; the songs: the loud ones of the
// edge-case corpus (every General MIDI and GS sound, the multi-channel chords)
// and the demo song.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "library/tonekit.h"
#include "platform/files/path_text.h"
#include "platform/midi/midiout.h"
#include "platform/midi/synth_backend.h"
#include "platform/testing/test_api.h"
#include "support/song_loading.h"

namespace {

namespace testapi = vellato::testapi;

constexpr unsigned kRate = 44100;
constexpr uint32_t kStepMs = 10;
constexpr uint32_t kTailMs = 3000;

struct Loudness {
  float peak = 0;
  double peakAt = 0;    // seconds into the song
  uint64_t beyond = 0;  // samples beyond full scale
  double seconds = 0;
};

void measure(const std::vector<float>& samples, Loudness& loudness) {
  for (const float sample : samples) {
    if (std::fabs(sample) > loudness.peak) {
      loudness.peak = std::fabs(sample);
      loudness.peakAt = loudness.seconds;
    }
    if (std::fabs(sample) > 1.0f) ++loudness.beyond;
  }
}

bool play(const std::string& song, Loudness& loudness) {
  testapi::useVirtualTime();
  testapi::useOfflineSynth(true, kRate);
  _MMDllStart();
  _InitNoteMap();
  _SetTempo(120);
  if (_OpenMidi(static_cast<int16_t>(testapi::synthDeviceId())) != 0) return false;
  if (vellato::testing::loadSongFile(song) <= 0) return false;
  // As the program plays: velocities as written, full volume on the device.
  _SetMasterVolume(100);
  _SetMidiVolume(0xFFFFFFFFu);
  for (int16_t channel = 0; channel < 16; ++channel) _SetChanVolume(channel, 100);
  std::vector<float> samples(2 * kRate * kStepMs / 1000);
  const std::size_t frames = samples.size() / 2;
  _Play(0);
  uint32_t tail = 0;
  while (tail < kTailMs) {
    testapi::advanceMilliseconds(kStepMs);
    if (!testapi::renderSynth(samples.data(), frames)) return false;
    measure(samples, loudness);
    loudness.seconds += kStepMs / 1000.0;
    if (_TestPlay() == 0) tail += kStepMs;
  }
  _CloseMid();
  _CloseMidi();
  _MMDllEnd();
  testapi::useOfflineSynth(false);
  return true;
}

double decibels(float level) { return level > 0 ? 20.0 * std::log10(level) : -INFINITY; }

}  // namespace

int main(int argc, char** argv) {
  std::string soundFont = VELLATO_SOURCE_DIR "/tests/data/soundfont/vellato-test.sf2";
  std::vector<std::string> songs;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--soundfont") == 0 && i + 1 < argc) {
      soundFont = argv[++i];
    } else if (argv[i][0] == '-') {
      std::fprintf(stderr, "usage: %s [--soundfont FILE] [SONG.mid...]\n", argv[0]);
      return 2;
    } else {
      songs.emplace_back(argv[i]);
    }
  }
  if (songs.empty()) {
    const std::string corpus = vellato::testing::corpusFolder();
    for (const char* name : {"test-all-gm-sounds.mid", "test-all-gs-sounds.mid", "test-all-gm-percussion.mid",
                             "test-multichannel-chords-0.mid", "test-multichannel-chords-1.mid",
                             "test-multichannel-chords-2.mid", "test-multichannel-chords-3.mid"}) {
      songs.push_back(vellato::files::joinPath(corpus, name));
    }
    songs.push_back(VELLATO_SOURCE_DIR "/examples/demo-song.mid");
  }
  testapi::useSoundFont(soundFont.c_str());
  const double liveScale = vellato::midi::kLiveGain / vellato::midi::kRenderGain;
  std::printf("SoundFont %s; gain %.2f in renders, %.2f live\n", soundFont.c_str(), vellato::midi::kRenderGain,
              vellato::midi::kLiveGain);
  std::printf("%-34s %7s  %12s %8s %12s  %12s\n", "song", "seconds", "render dBFS", "at s", "beyond 1.0", "live dBFS");
  float loudestLive = 0;
  for (const std::string& song : songs) {
    Loudness loudness;
    if (!play(song, loudness)) {
      std::fprintf(stderr, "%s: cannot be played with %s\n", song.c_str(), soundFont.c_str());
      return 1;
    }
    const float live = static_cast<float>(loudness.peak * liveScale);
    loudestLive = std::max(loudestLive, live);
    std::printf("%-34s %7.1f  %+12.2f %8.1f %12llu  %+12.2f\n", vellato::files::nameOf(song).c_str(), loudness.seconds,
                decibels(loudness.peak), loudness.peakAt, static_cast<unsigned long long>(loudness.beyond),
                decibels(live));
  }
  std::printf("live playback: loudest sample %.3f (%+.2f dBFS), target below full scale %s\n", loudestLive,
              decibels(loudestLive), loudestLive < 1.0f ? "met" : "NOT met");
  return 0;
}
