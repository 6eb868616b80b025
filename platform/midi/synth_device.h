// The built-in synthesizer in the device list. Its name and capabilities are
// fixed; its backend (FluidSynth and all that it pulls in: audio servers, SDL,
// JACK, X11) is a module of its own, loaded the first time the synthesizer is
// opened or its SoundFont, offline mode or sound is asked for, so a process
// that plays to an ALSA port or the capture device loads none of it. Once
// loaded the backend stays until the process ends.
#pragma once
#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>

#include "platform/midi/synth_backend.h"

namespace vellato::midi {

class SynthDevice final : public MidiOutDevice {
 public:
  static constexpr const char* kName = "Built-in Synthesizer";

  std::string name() const override { return kName; }
  UINT technology() const override { return MOD_SYNTH; }
  DWORD support() const override { return MIDICAPS_VOLUME; }
  UINT voices() const override { return 256; }
  // MMSYSERR_NODRIVER when the module cannot be loaded; else the backend's answer.
  UINT open() override;
  void close() override;
  void reset() override;
  UINT send(const ShortMessage& message) override;
  // The volume is kept here and handed to the backend once it is loaded.
  UINT getVolume(DWORD* volume) override;
  UINT setVolume(DWORD volume) override;

  void setSoundFont(const std::string& path);
  void setOffline(bool offline);
  bool render(float* interleaved, std::size_t frames);

  // The General MIDI SoundFont installed on this system, empty when none.
  static std::string defaultSoundFont();
  // Where the module is looked for: "vellato/libvellato-synth.so" in the
  // folder of the platform library, as built and as installed.
  static std::string modulePath();
  // Whether the backend has been loaded into this process.
  bool loaded() const { return backend_.load(std::memory_order_acquire) != nullptr; }

 private:
  // The backend, loading the module the first time; nullptr when it cannot.
  SynthBackend* backend();

  std::mutex loadMutex_;
  // Set once, never reset: the timer thread's sends read it without the lock.
  std::atomic<SynthBackend*> backend_{nullptr};
  bool loadFailed_ = false;
  std::atomic<DWORD> volume_{0xFFFFFFFFu};
};

}  // namespace vellato::midi
