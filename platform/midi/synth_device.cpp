#include "platform/midi/synth_device.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include "platform/files/path_text.h"

namespace vellato::midi {
namespace {

constexpr const char* kSoundFonts[] = {"/usr/share/sounds/sf2/default-GM.sf2",
                                       "/usr/share/sounds/sf2/TimGM6mb.sf2"};

bool isFile(const char* path) {
  struct stat info {};
  return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::string SynthDevice::defaultSoundFont() {
  for (const char* path : kSoundFonts) {
    if (isFile(path)) return path;
  }
  return std::string();
}

std::string SynthDevice::modulePath() {
  Dl_info self{};
  if (dladdr(reinterpret_cast<void*>(&SynthDevice::modulePath), &self) == 0 || self.dli_fname == nullptr) return "";
  return files::joinPath(files::joinPath(files::folderOf(self.dli_fname), "vellato"), kSynthModuleName);
}

SynthBackend* SynthDevice::backend() {
  if (SynthBackend* loadedBackend = backend_.load(std::memory_order_acquire)) return loadedBackend;
  std::lock_guard<std::mutex> lock(loadMutex_);
  if (SynthBackend* loadedBackend = backend_.load(std::memory_order_acquire)) return loadedBackend;
  if (loadFailed_) return nullptr;
  // Kept open for the life of the process, like the backend it made.
  void* module = dlopen(modulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
  auto make = module != nullptr ? reinterpret_cast<MakeSynthBackend>(dlsym(module, kMakeSynthBackendSymbol)) : nullptr;
  SynthBackend* made = make != nullptr ? make() : nullptr;
  if (made == nullptr) {
    loadFailed_ = true;
    return nullptr;
  }
  made->setVolume(volume_.load(std::memory_order_relaxed));
  backend_.store(made, std::memory_order_release);
  return made;
}

UINT SynthDevice::open() {
  SynthBackend* synth = backend();
  return synth != nullptr ? synth->open() : MMSYSERR_NODRIVER;
}

void SynthDevice::close() {
  if (SynthBackend* synth = backend_.load(std::memory_order_acquire)) synth->close();
}

void SynthDevice::reset() {
  if (SynthBackend* synth = backend_.load(std::memory_order_acquire)) synth->reset();
}

UINT SynthDevice::send(const ShortMessage& message) {
  SynthBackend* synth = backend_.load(std::memory_order_acquire);
  return synth != nullptr ? synth->send(message) : MMSYSERR_INVALHANDLE;
}

UINT SynthDevice::getVolume(DWORD* volume) {
  *volume = volume_.load(std::memory_order_relaxed);
  return MMSYSERR_NOERROR;
}

UINT SynthDevice::setVolume(DWORD volume) {
  std::lock_guard<std::mutex> lock(loadMutex_);
  // One gain for both sides: the left (low) half counts, as on every device
  // without separate left and right volume.
  volume_.store((volume & 0xFFFFu) | ((volume & 0xFFFFu) << 16), std::memory_order_relaxed);
  if (SynthBackend* synth = backend_.load(std::memory_order_acquire)) synth->setVolume(volume);
  return MMSYSERR_NOERROR;
}

void SynthDevice::setSoundFont(const std::string& path) {
  if (SynthBackend* synth = backend()) synth->setSoundFont(path);
}

void SynthDevice::setOffline(bool offline, unsigned sampleRate) {
  if (SynthBackend* synth = backend()) synth->setOffline(offline, sampleRate);
}

bool SynthDevice::render(float* interleaved, std::size_t frames) {
  SynthBackend* synth = backend();
  return synth != nullptr && synth->render(interleaved, frames);
}

unsigned SynthDevice::activeVoices() {
  SynthBackend* synth = backend_.load(std::memory_order_acquire);
  return synth != nullptr ? synth->activeVoices() : 0;
}

}  // namespace vellato::midi
