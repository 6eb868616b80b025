// The built-in synthesizer: FluidSynth with a General MIDI SoundFont. Once
// loaded, the synthesizer and its audio output stay until the process ends,
// so that a close followed by an open (the program reopens at every Play) is
// quick. Its volume is the synthesizer's gain.
#pragma once
#include <cstddef>
#include <mutex>
#include <string>

#include <fluidsynth.h>

#include "platform/midi/midi_out_device.h"

namespace vellato::midi {

class SynthDevice final : public MidiOutDevice {
 public:
  SynthDevice();
  ~SynthDevice() override;
  SynthDevice(const SynthDevice&) = delete;
  SynthDevice& operator=(const SynthDevice&) = delete;

  std::string name() const override { return "Built-in Synthesizer"; }
  UINT technology() const override { return MOD_SYNTH; }
  DWORD support() const override { return MIDICAPS_VOLUME; }
  UINT voices() const override { return 256; }
  // MIDIERR_INVALIDSETUP without a usable SoundFont, MMSYSERR_NODRIVER when
  // no audio output starts (unless offline).
  UINT open() override;
  void close() override;
  void reset() override;
  UINT send(const ShortMessage& message) override;
  UINT getVolume(DWORD* volume) override;
  UINT setVolume(DWORD volume) override;

  // The SoundFont to load: empty for the default one. A change unloads the
  // synthesizer; the next open loads the new file.
  void setSoundFont(const std::string& path);
  // Offline, the synthesizer runs without an audio driver and its sound is
  // read through render(); any running audio output stops.
  void setOffline(bool offline);
  // Renders frames of interleaved stereo samples; false when nothing is loaded.
  bool render(float* interleaved, std::size_t frames);

  // The General MIDI SoundFont installed on this system, empty when none.
  static std::string defaultSoundFont();

 private:
  UINT load();        // with mutex_ held
  UINT startAudio();  // with mutex_ held
  void unload();      // with mutex_ held
  void silence();     // with mutex_ held
  void applyGain();   // with mutex_ held

  std::mutex mutex_;
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  fluid_audio_driver_t* driver_ = nullptr;
  std::string soundFont_;
  bool offline_ = false;
  bool open_ = false;
  DWORD volume_ = 0xFFFFFFFFu;
};

}  // namespace vellato::midi
