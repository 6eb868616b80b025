// The built-in synthesizer in the device list. Its name and capabilities are
// fixed; its backend (FluidSynth and all that it pulls in: audio servers, SDL,
// JACK, X11) is a module of its own, loaded the first time a synthesizer is
// needed, so a process that plays to an ALSA port or the capture device loads
// none of it.
//
// Live, the synthesizer belongs to a loader thread of its own: opening it
// starts loading its SoundFont there and returns at once; every message sent
// (from the program's thread or the timer thread) is queued and reaches the
// synthesizer on that thread, in order, once it is loaded, so neither thread
// ever waits for a SoundFont or for the samples a program change reads.
// Once loaded, the synthesizer stays loaded between a close and the next
// open, which is then quick. Offline (renders), a synthesizer of its own is
// loaded and played on the caller's thread, sample-exact.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/base/bounded_fifo.h"
#include "platform/midi/midi_out_device.h"
#include "platform/midi/synth_backend.h"
#include "platform/platform_api.h"

namespace vellato::midi {

class VELLATO_PLATFORM_API SynthDevice final : public MidiOutDevice {
 public:
  static constexpr const char* kName = "Built-in Synthesizer";
  static constexpr unsigned kDefaultSampleRate = 44100;

  SynthDevice() = default;
  ~SynthDevice() override;
  SynthDevice(const SynthDevice&) = delete;
  SynthDevice& operator=(const SynthDevice&) = delete;

  std::string name() const override { return kName; }
  UINT technology() const override { return MOD_SYNTH; }
  DWORD support() const override { return MIDICAPS_VOLUME; }
  UINT voices() const override { return 256; }
  // Live: MIDIERR_INVALIDSETUP when the SoundFont is missing, not a
  // SoundFont by its form, or failed to load before; MMSYSERR_NODRIVER when
  // the module cannot be loaded, or when the synthesizer is loaded and no
  // audio output starts. Otherwise it opens, loaded or still loading.
  // Offline: the SoundFont is loaded before it returns.
  UINT open() override;
  void close() override;
  void reset() override;
  // Live: queued (MIDIERR_NOTREADY when the queue is full; the code of the
  // failure when no SoundFont could be loaded).
  UINT send(const ShortMessage& message) override;
  // The volume is kept here and handed to every synthesizer loaded.
  UINT getVolume(DWORD* volume) override;
  UINT setVolume(DWORD volume) override;

  // The SoundFont for this process from the next open on (empty:
  // soundFontToLoad's own choice); a file that failed to load is tried again.
  void setSoundFont(const std::string& path);
  // Chooses path as setSoundFont does and loads it now, in the background,
  // open or not. MIDIERR_INVALIDSETUP at once for a file that is not a
  // SoundFont by its form. Messages sent meanwhile wait for it; when it
  // fails, the synthesizer loaded before stays and sounds on.
  UINT loadSoundFont(const std::string& path);
  // Offline, opening loads a fresh synthesizer that renders at sampleRate
  // and plays no audio; every call drops the one loaded before, so that a
  // render never hears what was played before it. The live synthesizer is
  // left as it is.
  void setOffline(bool offline, unsigned sampleRate = kDefaultSampleRate);
  // Offline: interleaved stereo frames; false when nothing is loaded.
  bool render(float* interleaved, std::size_t frames);
  unsigned activeVoices();

  struct Status {
    UINT state = SYNTH_UNLOADED;
    UINT error = MMSYSERR_NOERROR;
    bool open = false;
    std::string soundFont;  // loading, failing or loaded, as the state says; unloaded: the one to load
  };
  Status status();
  // After every change of the state that the loader thread makes, `message`
  // is posted to `window` (wParam the state, lParam the error); 0 stops it.
  void notifyChanges(HWND window, UINT message);

  // Where the module is looked for: "vellato/libvellato-synth.so" in the
  // folder of the platform library, as built and as installed.
  static std::string modulePath();
  // Whether the module has been loaded into this process.
  bool loaded() const { return make_.load(std::memory_order_acquire) != nullptr; }
  // Tests: synthesizers come from `make` instead of the module (nullptr:
  // the module again), and the device forgets every synthesizer, choice and
  // queued message. Nothing may be loading.
  void useBackendMakerForTesting(MakeSynthBackend make);

 private:
  struct Command {
    enum class Kind : uint8_t { Message, Silence, Volume };
    Kind kind = Kind::Message;
    ShortMessage message{};
    DWORD volume = 0;
  };
  // Enough for every message of a dense song while a program's samples load.
  static constexpr std::size_t kQueueCapacity = 4096;

  // A new synthesizer, loading the module the first time; nullptr when it cannot.
  std::unique_ptr<SynthBackend> makeBackend();
  UINT openLive();
  UINT openOffline();
  void runLoader();
  // With mutex_ held.
  bool needsLoad() const;
  Status statusLocked() const;
  void wakeLoader();
  void postChange();
  bool queue(const Command& command);

  std::mutex moduleMutex_;
  std::atomic<MakeSynthBackend> make_{nullptr};
  bool moduleFailed_ = false;  // under moduleMutex_

  // The requests, the queue and the states; held briefly, never while a
  // synthesizer works.
  std::mutex mutex_;
  std::condition_variable wake_;
  base::BoundedFifo<Command, kQueueCapacity> commands_;
  std::string chosen_;      // setSoundFont's choice
  std::string wanted_;      // the SoundFont the live synthesizer should have
  std::string loadedPath_;  // the one it has
  std::string failedPath_;  // the last one that failed to load; not tried again until chosen again
  UINT loadError_ = MMSYSERR_NOERROR;
  bool loading_ = false;
  bool open_ = false;
  bool audioRunning_ = false;  // the live synthesizer's audio output
  bool audioFailed_ = false;
  bool offlineMode_ = false;
  unsigned sampleRate_ = kDefaultSampleRate;
  bool stopping_ = false;
  std::thread loader_;
  HWND notifyWindow_ = 0;
  UINT notifyMessage_ = 0;
  std::atomic<bool> openOffline_{false};
  std::atomic<DWORD> volume_{0xFFFFFFFFu};

  // Held while a synthesizer is called: the live one by the loader thread as
  // it works through the queue (and by an open that starts its audio output),
  // the offline one by the render's thread. Taken before mutex_ when both are held.
  std::mutex liveMutex_;
  std::unique_ptr<SynthBackend> live_;
  std::mutex offlineMutex_;
  std::unique_ptr<SynthBackend> offline_;
  std::string offlinePath_;  // what offline_ has loaded
};

}  // namespace vellato::midi
