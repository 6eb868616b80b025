// What the built-in synthesizer's module provides: an output device that also
// loads a chosen SoundFont, runs without audio output and renders its sound.
// The module (FluidSynth and all it pulls in) is loaded only when the
// synthesizer is first opened; it exports one C function that makes the device.
#pragma once
#include <cstddef>
#include <string>

#include "platform/midi/midi_out_device.h"

namespace vellato::midi {

class SynthBackend : public MidiOutDevice {
 public:
  // The SoundFont to load: empty for the default one. A change unloads the
  // synthesizer; the next open loads the new file.
  virtual void setSoundFont(const std::string& path) = 0;
  // Offline, the synthesizer runs without an audio driver and its sound is
  // read through render(); any running audio output stops.
  virtual void setOffline(bool offline) = 0;
  // Renders frames of interleaved stereo samples; false when nothing is loaded.
  virtual bool render(float* interleaved, std::size_t frames) = 0;
};

// The module's entry point: a new device, owned by the caller.
using MakeSynthBackend = SynthBackend* (*)();
inline constexpr const char* kMakeSynthBackendSymbol = "vellatoMakeSynthBackend";
// The module's file name, in the folder "vellato" beside the platform library.
inline constexpr const char* kSynthModuleName = "libvellato-synth.so";

}  // namespace vellato::midi
