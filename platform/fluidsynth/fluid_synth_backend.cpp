// The built-in synthesizer's backend, built as a module of its own: one
// FluidSynth synthesizer with a General MIDI SoundFont.
#include <fluidsynth.h>

#include <mutex>
#include <new>

#include "platform/midi/alsa_port_device.h"
#include "platform/midi/soundfont_file.h"
#include "platform/midi/synth_backend.h"

namespace vellato::midi {
namespace {

// Tried in this order; JACK is never tried, since it may start a server.
constexpr const char* kAudioDrivers[] = {"pulseaudio", "alsa"};

void discardFluidMessage(int, const char*, void*) {}

// FluidSynth logs on stdout and stderr by default; its failures reach us as
// return values anyway.
void silenceFluidSynth() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) {
      fluid_set_log_function(level, discardFluidMessage, nullptr);
    }
  });
}

int dataByte(uint8_t byte) { return byte & 0x7F; }

class FluidSynthBackend final : public SynthBackend {
 public:
  FluidSynthBackend() {
    silenceFluidSynth();
    silenceAlsaLibrary();
  }
  ~FluidSynthBackend() override {
    if (driver_ != nullptr) delete_fluid_audio_driver(driver_);
    if (synth_ != nullptr) delete_fluid_synth(synth_);
    if (settings_ != nullptr) delete_fluid_settings(settings_);
  }
  FluidSynthBackend(const FluidSynthBackend&) = delete;
  FluidSynthBackend& operator=(const FluidSynthBackend&) = delete;

  UINT load(const std::string& path, bool offline, unsigned sampleRate) override;
  UINT startAudio() override;
  bool hasAudio() const override { return driver_ != nullptr; }
  void send(const ShortMessage& message) override;
  void silence() override;
  void setVolume(DWORD volume) override;
  bool render(float* interleaved, std::size_t frames) override;
  unsigned activeVoices() override;

 private:
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  fluid_audio_driver_t* driver_ = nullptr;
  bool offline_ = false;
};

UINT FluidSynthBackend::load(const std::string& path, bool offline, unsigned sampleRate) {
  if (synth_ != nullptr) return MMSYSERR_ALLOCATED;
  // Checked here first, because FluidSynth hands any other RIFF file to
  // libinstpatch to look for DLS, which leaks a little memory at every look.
  if (!hasSoundFontForm(path) || !fluid_is_soundfont(path.c_str())) return MIDIERR_INVALIDSETUP;
  offline_ = offline;
  settings_ = new_fluid_settings();
  if (settings_ == nullptr) return MMSYSERR_NOMEM;
  // Pinning samples into memory needs a privilege most users lack.
  fluid_settings_setint(settings_, "synth.lock-memory", 0);
  // Live, a program's samples are read when a channel selects it, so a large
  // SoundFont costs what the song plays. Offline, the whole SoundFont is read,
  // as renders always did: FluidSynth's voices come out a little different
  // with samples read one program at a time, and renders stay alike to the byte.
  fluid_settings_setint(settings_, "synth.dynamic-sample-loading", offline ? 0 : 1);
  // Offline, one thread renders every voice: parallel mixing sums the voices
  // in whatever order the threads finish, and renders must come out alike.
  if (offline) {
    fluid_settings_setnum(settings_, "synth.sample-rate", static_cast<double>(sampleRate));
    fluid_settings_setint(settings_, "synth.cpu-cores", 1);
  }
  synth_ = new_fluid_synth(settings_);
  if (synth_ == nullptr) return MMSYSERR_NOMEM;
  if (fluid_synth_sfload(synth_, path.c_str(), 1) == FLUID_FAILED) {
    delete_fluid_synth(synth_);
    synth_ = nullptr;
    return MIDIERR_INVALIDSETUP;
  }
  setVolume(0xFFFFFFFFu);
  return MMSYSERR_NOERROR;
}

UINT FluidSynthBackend::startAudio() {
  if (synth_ == nullptr || offline_) return MMSYSERR_NOTSUPPORTED;
  if (driver_ != nullptr) return MMSYSERR_NOERROR;
  for (const char* name : kAudioDrivers) {
    if (fluid_settings_setstr(settings_, "audio.driver", name) != FLUID_OK) continue;
    driver_ = new_fluid_audio_driver(settings_, synth_);
    if (driver_ != nullptr) return MMSYSERR_NOERROR;
  }
  return MMSYSERR_NODRIVER;
}

// FluidSynth's own failures (a note-off for a silent key, a program the
// SoundFont lacks) are not the sender's error: a device takes every message.
void FluidSynthBackend::send(const ShortMessage& m) {
  if (synth_ == nullptr) return;
  const int channel = m.channel();
  switch (m.kind()) {
    case 0x80:
      fluid_synth_noteoff(synth_, channel, dataByte(m.data1));
      break;
    case 0x90:
      fluid_synth_noteon(synth_, channel, dataByte(m.data1), dataByte(m.data2));
      break;
    case 0xA0:
      fluid_synth_key_pressure(synth_, channel, dataByte(m.data1), dataByte(m.data2));
      break;
    case 0xB0:
      fluid_synth_cc(synth_, channel, dataByte(m.data1), dataByte(m.data2));
      break;
    case 0xC0:
      fluid_synth_program_change(synth_, channel, dataByte(m.data1));
      break;
    case 0xD0:
      fluid_synth_channel_pressure(synth_, channel, dataByte(m.data1));
      break;
    case 0xE0:
      fluid_synth_pitch_bend(synth_, channel, dataByte(m.data1) | (dataByte(m.data2) << 7));
      break;
    default:
      if (m.status == 0xFF) fluid_synth_system_reset(synth_);
      break;  // other system messages mean nothing to a synthesizer
  }
}

void FluidSynthBackend::silence() {
  if (synth_ == nullptr) return;
  for (int channel = 0; channel < 16; ++channel) fluid_synth_cc(synth_, channel, 64, 0);
  fluid_synth_all_sounds_off(synth_, -1);
}

void FluidSynthBackend::setVolume(DWORD volume) {
  if (synth_ == nullptr) return;
  const double level = static_cast<double>(volume & 0xFFFFu) / 65535.0;
  fluid_synth_set_gain(synth_, static_cast<float>((offline_ ? kRenderGain : kLiveGain) * level));
}

bool FluidSynthBackend::render(float* interleaved, std::size_t frames) {
  if (synth_ == nullptr || !offline_) return false;
  constexpr std::size_t kBlock = 4096;
  for (std::size_t done = 0; done < frames; done += kBlock) {
    int block = static_cast<int>(frames - done < kBlock ? frames - done : kBlock);
    float* out = interleaved + 2 * done;
    if (fluid_synth_write_float(synth_, block, out, 0, 2, out, 1, 2) != FLUID_OK) return false;
  }
  return true;
}

unsigned FluidSynthBackend::activeVoices() {
  if (synth_ == nullptr) return 0;
  const int voices = fluid_synth_get_active_voice_count(synth_);
  return voices > 0 ? static_cast<unsigned>(voices) : 0;
}

}  // namespace
}  // namespace vellato::midi

extern "C" __attribute__((visibility("default"))) vellato::midi::SynthBackend* vellatoMakeSynthBackend() {
  return new (std::nothrow) vellato::midi::FluidSynthBackend;
}
