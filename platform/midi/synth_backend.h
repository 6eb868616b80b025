// What the built-in synthesizer's module provides: one synthesizer with one
// SoundFont, playing to the audio output or rendering offline. The module
// (FluidSynth and all it pulls in) is loaded only when the synthesizer is
// first needed; it exports one C function that makes a synthesizer.
//
// A synthesizer is used by one thread at a time (the device sees to that);
// its audio output renders on a thread of its own.
#pragma once
#include <cstddef>
#include <string>

#include "platform/midi/midiout.h"
#include "platform/midi/short_message.h"

namespace vellato::midi {

class SynthBackend {
 public:
  virtual ~SynthBackend() = default;
  // Loads the SoundFont, once. Live, a program's samples are read when a
  // channel first selects it, so a large SoundFont costs what the song plays;
  // offline, the whole SoundFont is read and the synthesizer renders at
  // sampleRate on the caller's thread.
  // MMSYSERR_NOERROR, MIDIERR_INVALIDSETUP (no usable SoundFont) or MMSYSERR_NOMEM.
  virtual UINT load(const std::string& path, bool offline, unsigned sampleRate) = 0;
  // Live only: the audio output (the desktop's sound server, else ALSA);
  // MMSYSERR_NODRIVER when none starts.
  virtual UINT startAudio() = 0;
  virtual bool hasAudio() const = 0;
  virtual void send(const ShortMessage& message) = 0;
  // Lifts the sustain pedals and ends every voice at once.
  virtual void silence() = 0;
  // The device's volume (left half) as the synthesizer's gain.
  virtual void setVolume(DWORD volume) = 0;
  // Offline: frames of interleaved stereo samples; false when nothing is loaded.
  virtual bool render(float* interleaved, std::size_t frames) = 0;
  // The voices still sounding (a released note sounds until its release ends).
  virtual unsigned activeVoices() = 0;
};

// The synthesizer's gain at full volume (FluidSynth's own default is 0.2).
// Renders keep the gain they have always had: their limiter catches what
// would clip. Live playback, which has none, plays quieter, so that the
// loudest General MIDI and GS sounds stay below full scale with the common
// SoundFonts (FluidR3 reaches 4.4 times full scale at 0.5, TimGM6mb 2.2:
// bench/synth_headroom_bench measures it).
inline constexpr double kRenderGain = 0.5;
inline constexpr double kLiveGain = 0.11;

// The module's entry point: a new synthesizer, owned by the caller.
using MakeSynthBackend = SynthBackend* (*)();
inline constexpr const char* kMakeSynthBackendSymbol = "vellatoMakeSynthBackend";
// The module's file name, in the folder "vellato" beside the platform library.
inline constexpr const char* kSynthModuleName = "libvellato-synth.so";

}  // namespace vellato::midi
