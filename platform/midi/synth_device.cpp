/*
 * Runs the built-in synthesizer in one of two modes chosen by setOffline. Live, open only records
 * the wanted SoundFont and wakes a loader thread, started on first need, which makes a backend
 * from the module, loads it, swaps it into live_ and starts its audio. Sends, resets and volume
 * changes become Commands queued under mutex_, and that thread plays them in batches. Offline,
 * open builds and loads offline_ on the caller's thread, and send and render reach it directly
 * under offlineMutex_. mutex_ is always released before liveMutex_ or moduleMutex_ is taken, so
 * senders wait only on mutex_ and never on a synthesizer at work.
 */
#include "platform/midi/synth_device.h"

#include <array>

#include "platform/midi/platform_module.h"
#include "platform/midi/soundfont_file.h"
#include "platform/ui/window.h"

namespace vellato::midi {

SynthDevice::~SynthDevice() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // stopping_ is set under mutex_ before the wake, so the loader cannot miss it between its
    // checks and its wait. The join waits out any load in progress.
    stopping_ = true;
  }
  wake_.notify_all();
  if (loader_.joinable()) loader_.join();
}

std::string SynthDevice::modulePath() { return platformModulePath(kSynthModuleName); }

std::unique_ptr<SynthBackend> SynthDevice::makeBackend() {
  // Double-checked: once the maker is known, the atomic answers. Otherwise one thread at a time
  // tries the module under moduleMutex_, and moduleFailed_ keeps later calls from searching for it
  // again.
  MakeSynthBackend make = make_.load(std::memory_order_acquire);
  if (make == nullptr) {
    std::lock_guard<std::mutex> lock(moduleMutex_);
    make = make_.load(std::memory_order_acquire);
    if (make == nullptr && !moduleFailed_) {
      make = reinterpret_cast<MakeSynthBackend>(platformModuleSymbol(kSynthModuleName, kMakeSynthBackendSymbol));
      moduleFailed_ = make == nullptr;
      make_.store(make, std::memory_order_release);
    }
  }
  return std::unique_ptr<SynthBackend>(make != nullptr ? make() : nullptr);
}

void SynthDevice::useBackendMakerForTesting(MakeSynthBackend make) {
  // The old backends are moved into these locals and destroyed only when the function returns,
  // after every lock here has been released.
  std::unique_ptr<SynthBackend> live;
  std::unique_ptr<SynthBackend> offline;
  {
    std::lock_guard<std::mutex> liveLock(liveMutex_);
    std::lock_guard<std::mutex> offlineLock(offlineMutex_);
    live = std::move(live_);
    offline = std::move(offline_);
    std::lock_guard<std::mutex> module(moduleMutex_);
    std::lock_guard<std::mutex> lock(mutex_);
    make_.store(make, std::memory_order_release);
    moduleFailed_ = false;
    commands_.clear();
    chosen_.clear();
    wanted_.clear();
    loadedPath_.clear();
    failedPath_.clear();
    offlinePath_.clear();
    loadError_ = MMSYSERR_NOERROR;
    open_ = false;
    audioRunning_ = false;
    audioFailed_ = false;
    openOffline_.store(false, std::memory_order_release);
  }
}

UINT SynthDevice::open() {
  bool offline = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    offline = offlineMode_;
  }
  return offline ? openOffline() : openLive();
}

UINT SynthDevice::openLive() {
  std::unique_lock<std::mutex> lock(mutex_);
  const std::string chosen = chosen_;
  lock.unlock();
  const std::string path = soundFontToLoad(chosen);  // reads the profile: not under the lock
  lock.lock();
  // Example: the first open finds loadedPath_ empty, so it checks the file's form and the module,
  // stores wanted_ and returns at once. The loader then loads the SoundFont and starts audio
  // because open_ is set, and sends are queued meanwhile.
  if (path != loadedPath_ || loadedPath_.empty()) {
    lock.unlock();
    if (!hasSoundFontForm(path)) return MIDIERR_INVALIDSETUP;
    {
      std::lock_guard<std::mutex> module(moduleMutex_);
      if (moduleFailed_) return MMSYSERR_NODRIVER;
    }
    lock.lock();
    // A path that failed before returns its stored error until setSoundFont or loadSoundFont
    // clears failedPath_.
    if (path == failedPath_) return loadError_;
    wanted_ = path;
    open_ = true;
    audioFailed_ = false;
    lock.unlock();
    wakeLoader();
    return MMSYSERR_NOERROR;
  }
  // Loaded already: only the audio output may have to start, which the
  // caller waits for, so that a device without sound is known at once.
  wanted_ = path;
  if (!audioRunning_) {
    lock.unlock();
    UINT audio;
    {
      std::lock_guard<std::mutex> live(liveMutex_);
      audio = live_->startAudio();
    }
    if (audio != MMSYSERR_NOERROR) return audio;
    lock.lock();
    audioRunning_ = true;
  }
  open_ = true;
  audioFailed_ = false;
  return MMSYSERR_NOERROR;
}

UINT SynthDevice::openOffline() {
  std::string chosen;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    chosen = chosen_;
  }
  const std::string path = soundFontToLoad(chosen);
  std::lock_guard<std::mutex> offline(offlineMutex_);
  // A backend is rebuilt only when there is none or the path has changed. openOffline_ is set only
  // after offline_ holds a loaded synthesizer.
  if (offline_ == nullptr || path != offlinePath_) {
    offline_.reset();
    std::unique_ptr<SynthBackend> fresh = makeBackend();
    if (fresh == nullptr) return MMSYSERR_NODRIVER;
    unsigned rate;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      rate = sampleRate_;
    }
    if (const UINT loaded = fresh->load(path, true, rate); loaded != MMSYSERR_NOERROR) return loaded;
    fresh->setVolume(volume_.load(std::memory_order_relaxed));
    offline_ = std::move(fresh);
    offlinePath_ = path;
  }
  openOffline_.store(true, std::memory_order_release);
  return MMSYSERR_NOERROR;
}

void SynthDevice::close() {
  // exchange clears the offline flag in one step, so only one close silences. A live close queues
  // Silence itself, and only when the device is open.
  if (openOffline_.exchange(false, std::memory_order_acq_rel)) {
    std::lock_guard<std::mutex> offline(offlineMutex_);
    if (offline_ != nullptr) offline_->silence();
    return;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  if (!open_) return;
  open_ = false;
  commands_.pushBack(Command{Command::Kind::Silence, {}, 0});
  wake_.notify_one();
}

void SynthDevice::reset() {
  if (openOffline_.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> offline(offlineMutex_);
    if (offline_ != nullptr) offline_->silence();
    return;
  }
  queue(Command{Command::Kind::Silence, {}, 0});
}

UINT SynthDevice::send(const ShortMessage& message) {
  if (openOffline_.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> offline(offlineMutex_);
    if (offline_ == nullptr) return MMSYSERR_INVALHANDLE;
    offline_->send(message);
    return MMSYSERR_NOERROR;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  if (!open_) return MMSYSERR_INVALHANDLE;
  // Nothing to play on: the only SoundFont there is failed to load.
  if (loadedPath_.empty() && !wanted_.empty() && wanted_ == failedPath_) return loadError_;
  // A full queue refuses the message with MIDIERR_NOTREADY instead of waiting.
  if (!commands_.pushBack(Command{Command::Kind::Message, message, 0})) return MIDIERR_NOTREADY;
  wake_.notify_one();
  return MMSYSERR_NOERROR;
}

bool SynthDevice::queue(const Command& command) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Before the first load there is nothing to tell: a synthesizer takes the
  // volume kept here when it is loaded, and has nothing to silence.
  if (!loader_.joinable()) return true;
  if (!commands_.pushBack(command)) return false;
  wake_.notify_one();
  return true;
}

UINT SynthDevice::getVolume(DWORD* volume) {
  *volume = volume_.load(std::memory_order_relaxed);
  return MMSYSERR_NOERROR;
}

UINT SynthDevice::setVolume(DWORD volume) {
  // One gain for both sides: the left (low) half counts, as on every device
  // without separate left and right volume.
  const DWORD both = (volume & 0xFFFFu) | ((volume & 0xFFFFu) << 16);
  // Example: 0x1234ABCD is stored as 0xABCDABCD. The offline synthesizer gets it at once; a live
  // one gets it through the queue.
  volume_.store(both, std::memory_order_relaxed);
  {
    std::lock_guard<std::mutex> offline(offlineMutex_);
    if (offline_ != nullptr) offline_->setVolume(both);
  }
  queue(Command{Command::Kind::Volume, {}, both});
  return MMSYSERR_NOERROR;
}

void SynthDevice::setSoundFont(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  chosen_ = path;
  // Clearing failedPath_ lets the next open try the path again.
  failedPath_.clear();
}

UINT SynthDevice::loadSoundFont(const std::string& path) {
  const std::string target = soundFontToLoad(path);
  std::unique_lock<std::mutex> lock(mutex_);
  // The form check is skipped when the target is already loaded; then needsLoad stays false and
  // the wake loads nothing.
  if (target != loadedPath_) {
    lock.unlock();
    if (!hasSoundFontForm(target)) return MIDIERR_INVALIDSETUP;
    lock.lock();
  }
  chosen_ = path;
  wanted_ = target;
  if (failedPath_ == target) failedPath_.clear();
  lock.unlock();
  wakeLoader();
  return MMSYSERR_NOERROR;
}

void SynthDevice::setOffline(bool offline, unsigned sampleRate) {
  std::lock_guard<std::mutex> offlineLock(offlineMutex_);
  // The offline synthesizer is dropped, so the next offline open builds one at the new rate.
  offline_.reset();
  offlinePath_.clear();
  std::lock_guard<std::mutex> lock(mutex_);
  offlineMode_ = offline;
  sampleRate_ = sampleRate;
}

bool SynthDevice::render(float* interleaved, std::size_t frames) {
  std::lock_guard<std::mutex> offline(offlineMutex_);
  return offline_ != nullptr && offline_->render(interleaved, frames);
}

unsigned SynthDevice::activeVoices() {
  std::lock_guard<std::mutex> offline(offlineMutex_);
  return offline_ != nullptr ? offline_->activeVoices() : 0;
}

SynthDevice::Status SynthDevice::status() {
  std::string chosen;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Status now = statusLocked();
    if (now.state != SYNTH_UNLOADED) return now;
    chosen = chosen_;
  }
  // Nothing loaded yet: the SoundFont the next open would load.
  Status now;
  // Computed after mutex_ is released, because soundFontToLoad reads the profile.
  now.soundFont = soundFontToLoad(chosen);
  return now;
}

SynthDevice::Status SynthDevice::statusLocked() const {
  Status now;
  now.open = open_;
  // The first matching case wins: a pending or running load, then a failure of the wanted path,
  // then audio that would not start, then a loaded synthesizer. Otherwise the state is the one
  // Status starts with.
  if (loading_ || needsLoad()) {
    now.state = SYNTH_LOADING;
    now.soundFont = wanted_;
  } else if (!wanted_.empty() && wanted_ == failedPath_) {
    now.state = SYNTH_FAILED;
    now.error = loadError_;
    now.soundFont = wanted_;
  } else if (open_ && audioFailed_) {
    now.state = SYNTH_FAILED;
    now.error = MMSYSERR_NODRIVER;
    now.soundFont = loadedPath_;
  } else if (!loadedPath_.empty()) {
    now.state = SYNTH_READY;
    now.soundFont = loadedPath_;
  }
  return now;
}

void SynthDevice::notifyChanges(HWND window, UINT message) {
  std::lock_guard<std::mutex> lock(mutex_);
  notifyWindow_ = window;
  notifyMessage_ = message;
}

// A failed path is excluded, so the loader does not retry it over and over.
bool SynthDevice::needsLoad() const { return !wanted_.empty() && wanted_ != loadedPath_ && wanted_ != failedPath_; }

void SynthDevice::wakeLoader() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The thread starts on the first wake and lives until the destructor.
  if (!loader_.joinable()) loader_ = std::thread(&SynthDevice::runLoader, this);
  wake_.notify_one();
}

void SynthDevice::postChange() {
  HWND window;
  UINT message;
  Status now;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    window = notifyWindow_;
    message = notifyMessage_;
    now = statusLocked();
  }
  // The notification is posted from a snapshot, outside mutex_; a 0 window or message posts
  // nothing.
  if (window != 0 && message != 0) {
    PostMessage(window, message, static_cast<WPARAM>(now.state), static_cast<LPARAM>(now.error));
  }
}

// Loads what is wanted, then works through the queue; a newer choice made
// while a SoundFont loads is loaded after it, and the older one is dropped.
void SynthDevice::runLoader() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    // Each pass does one thing, in priority order: a load, then a deferred audio start, then
    // queued commands. It waits only when there is none of these.
    if (needsLoad()) {
      const std::string path = wanted_;
      loading_ = true;
      lock.unlock();
      std::unique_ptr<SynthBackend> fresh = makeBackend();
      const UINT result = fresh != nullptr ? fresh->load(path, false, 0) : MMSYSERR_NODRIVER;
      lock.lock();
      // If wanted_ changed during the load, a successful result is not swapped in and is destroyed
      // below; the loop then loads the newer path.
      const bool wantedStill = path == wanted_;
      const bool withAudio = open_;
      if (result != MMSYSERR_NOERROR) {
        failedPath_ = path;
        loadError_ = result;
      } else if (wantedStill) {
        lock.unlock();
        fresh->setVolume(volume_.load(std::memory_order_relaxed));
        const UINT audio = withAudio ? fresh->startAudio() : MMSYSERR_NOERROR;
        {
          std::lock_guard<std::mutex> live(liveMutex_);
          live_.swap(fresh);
        }
        lock.lock();
        loadedPath_ = path;
        // When the load happens while the device is closed, neither flag is set, so a later open
        // starts the audio itself.
        audioRunning_ = withAudio && audio == MMSYSERR_NOERROR;
        audioFailed_ = audio != MMSYSERR_NOERROR;
      }
      loading_ = false;
      lock.unlock();
      // The synthesizer replaced (its audio output stops with it), or the one
      // made for a choice that came too late.
      fresh.reset();
      postChange();
      lock.lock();
      continue;
    }
    if (open_ && !loadedPath_.empty() && !audioRunning_ && !audioFailed_) {
      // Opened while the synthesizer it loaded was taking its place.
      lock.unlock();
      UINT audio;
      {
        std::lock_guard<std::mutex> live(liveMutex_);
        audio = live_->startAudio();
      }
      lock.lock();
      audioRunning_ = audio == MMSYSERR_NOERROR;
      audioFailed_ = !audioRunning_;
      if (audioFailed_) {
        lock.unlock();
        postChange();
        lock.lock();
      }
      continue;
    }
    if (!commands_.empty()) {
      // Up to 64 commands leave the queue under mutex_ and are then played under liveMutex_ alone.
      // Commands taken while live_ is null are not played.
      std::array<Command, 64> batch;
      std::size_t count = 0;
      while (count < batch.size() && commands_.popFront(batch[count])) ++count;
      lock.unlock();
      {
        std::lock_guard<std::mutex> live(liveMutex_);
        for (std::size_t i = 0; i < count && live_ != nullptr; ++i) {
          const Command& c = batch[i];
          if (c.kind == Command::Kind::Message) {
            live_->send(c.message);
          } else if (c.kind == Command::Kind::Silence) {
            live_->silence();
          } else {
            live_->setVolume(c.volume);
          }
        }
      }
      lock.lock();
      continue;
    }
    wake_.wait(lock);
  }
}

}  // namespace vellato::midi
