// The built-in synthesizer's backend, built as a module of its own: FluidSynth
// with a General MIDI SoundFont. Once loaded, the synthesizer and its audio
// output stay until the process ends, so that a close followed by an open (the
// program reopens at every Play) is quick. Its volume is the synthesizer's gain.
#include <fluidsynth.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/files/profile.h"
#include "platform/midi/alsa_port_device.h"
#include "platform/midi/jack_server_probe.h"
#include "platform/midi/midiout.h"
#include "platform/midi/synth_backend.h"
#include "platform/midi/synth_device.h"

namespace vellato::midi {
namespace {

// Gain at full volume. FluidSynth's own default is 0.2; full General MIDI
// arrangements clip well below 1.0.
constexpr double kFullVolumeGain = 0.5;

// Tried in this order after JACK. FluidSynth's JACK driver may start a
// server, so it is tried only when one already runs.
constexpr const char* kAudioDrivers[] = {"pulseaudio", "alsa"};
// Long enough for a server under load; a missing one answers at once.
constexpr int kJackProbeMilliseconds = 2000;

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

bool isFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A SoundFont is a RIFF file of form "sfbk". Checked here first, because
// FluidSynth hands any other RIFF file to libinstpatch to look for DLS, which
// leaks a little memory at every look.
bool hasSoundFontHeader(const std::string& path) {
  unsigned char head[12] = {};
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  const std::size_t got = std::fread(head, 1, sizeof head, file);
  std::fclose(file);
  return got == sizeof head && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "sfbk", 4) == 0;
}

int dataByte(uint8_t byte) { return byte & 0x7F; }

class FluidSynthBackend final : public SynthBackend {
 public:
  FluidSynthBackend() {
    silenceFluidSynth();
    silenceAlsaLibrary();
  }
  ~FluidSynthBackend() override {
    std::lock_guard<std::mutex> lock(mutex_);
    unload();
  }
  FluidSynthBackend(const FluidSynthBackend&) = delete;
  FluidSynthBackend& operator=(const FluidSynthBackend&) = delete;

  std::string name() const override { return SynthDevice::kName; }
  UINT technology() const override { return MOD_SYNTH; }
  // MIDIERR_INVALIDSETUP without a usable SoundFont, MMSYSERR_NODRIVER when
  // no audio output starts (unless offline).
  UINT open() override;
  void close() override;
  void reset() override;
  UINT send(const ShortMessage& message) override;
  UINT getVolume(DWORD* volume) override;
  UINT setVolume(DWORD volume) override;
  void setSoundFont(const std::string& path) override;
  void setOffline(bool offline, unsigned sampleRate) override;
  bool render(float* interleaved, std::size_t frames) override;
  unsigned activeVoices() override;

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
  unsigned sampleRate_ = SynthDevice::kDefaultSampleRate;  // offline only
  bool open_ = false;
  DWORD volume_ = 0xFFFFFFFFu;
};

UINT FluidSynthBackend::open() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (open_) return MMSYSERR_ALLOCATED;
  UINT result = load();
  if (result == MMSYSERR_NOERROR && !offline_) result = startAudio();
  if (result != MMSYSERR_NOERROR) return result;
  open_ = true;
  return MMSYSERR_NOERROR;
}

void FluidSynthBackend::close() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!open_) return;
  silence();
  open_ = false;
}

void FluidSynthBackend::reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  silence();
}

UINT FluidSynthBackend::send(const ShortMessage& m) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!open_) return MMSYSERR_INVALHANDLE;
  int channel = m.channel();
  // FluidSynth's own failures (a note-off for a silent key, a program the
  // SoundFont lacks) are not the sender's error: a device takes every message.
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
  return MMSYSERR_NOERROR;
}

UINT FluidSynthBackend::getVolume(DWORD* volume) {
  std::lock_guard<std::mutex> lock(mutex_);
  *volume = volume_;
  return MMSYSERR_NOERROR;
}

UINT FluidSynthBackend::setVolume(DWORD volume) {
  std::lock_guard<std::mutex> lock(mutex_);
  // One gain for both sides: the left (low) half counts, as on every device
  // without separate left and right volume.
  volume_ = (volume & 0xFFFFu) | ((volume & 0xFFFFu) << 16);
  applyGain();
  return MMSYSERR_NOERROR;
}

void FluidSynthBackend::setSoundFont(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (path == soundFont_) return;
  soundFont_ = path;
  open_ = false;
  unload();
}

void FluidSynthBackend::setOffline(bool offline, unsigned sampleRate) {
  std::lock_guard<std::mutex> lock(mutex_);
  offline_ = offline;
  sampleRate_ = sampleRate;
  open_ = false;
  unload();
}

bool FluidSynthBackend::render(float* interleaved, std::size_t frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (synth_ == nullptr || driver_ != nullptr) return false;
  constexpr std::size_t kBlock = 4096;
  for (std::size_t done = 0; done < frames; done += kBlock) {
    int block = static_cast<int>(frames - done < kBlock ? frames - done : kBlock);
    float* out = interleaved + 2 * done;
    if (fluid_synth_write_float(synth_, block, out, 0, 2, out, 1, 2) != FLUID_OK) return false;
  }
  return true;
}

unsigned FluidSynthBackend::activeVoices() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (synth_ == nullptr) return 0;
  const int voices = fluid_synth_get_active_voice_count(synth_);
  return voices > 0 ? static_cast<unsigned>(voices) : 0;
}

UINT FluidSynthBackend::load() {
  if (synth_ != nullptr) return MMSYSERR_NOERROR;
  std::string path = soundFont_.empty() ? SynthDevice::defaultSoundFont() : soundFont_;
  if (path.empty() || !isFile(path) || !hasSoundFontHeader(path) || !fluid_is_soundfont(path.c_str())) {
    return MIDIERR_INVALIDSETUP;
  }
  settings_ = new_fluid_settings();
  if (settings_ == nullptr) return MMSYSERR_NOMEM;
  // Pinning samples into memory needs a privilege most users lack.
  fluid_settings_setint(settings_, "synth.lock-memory", 0);
  // Offline, one thread renders every voice: parallel mixing sums the voices
  // in whatever order the threads finish, and renders must come out alike.
  if (offline_) {
    fluid_settings_setnum(settings_, "synth.sample-rate", static_cast<double>(sampleRate_));
    fluid_settings_setint(settings_, "synth.cpu-cores", 1);
  }
  synth_ = new_fluid_synth(settings_);
  if (synth_ == nullptr) {
    unload();
    return MMSYSERR_NOMEM;
  }
  if (fluid_synth_sfload(synth_, path.c_str(), 1) == FLUID_FAILED) {
    unload();
    return MIDIERR_INVALIDSETUP;
  }
  applyGain();
  return MMSYSERR_NOERROR;
}

UINT FluidSynthBackend::startAudio() {
  if (driver_ != nullptr) return MMSYSERR_NOERROR;
  const std::string client = jackClientName() + "-synth";
  if (jackServerRuns(client, kJackProbeMilliseconds) &&
      fluid_settings_setstr(settings_, "audio.driver", "jack") == FLUID_OK) {
    fluid_settings_setstr(settings_, "audio.jack.id", client.c_str());
    const int autoConnect = GetProfileInt(MIDI_MAPPER_PROFILE_SECTION, JACK_AUTO_CONNECT_PROFILE_KEY, 1);
    fluid_settings_setint(settings_, "audio.jack.autoconnect", autoConnect != 0 ? 1 : 0);
    driver_ = new_fluid_audio_driver(settings_, synth_);
    if (driver_ != nullptr) return MMSYSERR_NOERROR;
  }
  for (const char* name : kAudioDrivers) {
    if (fluid_settings_setstr(settings_, "audio.driver", name) != FLUID_OK) continue;
    driver_ = new_fluid_audio_driver(settings_, synth_);
    if (driver_ != nullptr) return MMSYSERR_NOERROR;
  }
  return MMSYSERR_NODRIVER;
}

void FluidSynthBackend::unload() {
  if (driver_ != nullptr) delete_fluid_audio_driver(driver_);
  if (synth_ != nullptr) delete_fluid_synth(synth_);
  if (settings_ != nullptr) delete_fluid_settings(settings_);
  driver_ = nullptr;
  synth_ = nullptr;
  settings_ = nullptr;
}

void FluidSynthBackend::silence() {
  if (synth_ == nullptr) return;
  for (int channel = 0; channel < 16; ++channel) fluid_synth_cc(synth_, channel, 64, 0);
  fluid_synth_all_sounds_off(synth_, -1);
}

void FluidSynthBackend::applyGain() {
  if (synth_ == nullptr) return;
  double level = static_cast<double>(volume_ & 0xFFFFu) / 65535.0;
  fluid_synth_set_gain(synth_, static_cast<float>(kFullVolumeGain * level));
}

}  // namespace
}  // namespace vellato::midi

extern "C" __attribute__((visibility("default"))) vellato::midi::SynthBackend* vellatoMakeSynthBackend() {
  return new (std::nothrow) vellato::midi::FluidSynthBackend;
}
