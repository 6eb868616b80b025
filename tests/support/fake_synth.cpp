/*
 * Replaces the synthesizer backend with fakes for the length of a FakeSynth's life. The
 * constructor installs a factory through the test API, and each FakeBackend it creates reports
 * through the file-static `current` to that one FakeSynth. The FakeSynth keeps a log under a mutex
 * and signals changes with one condition variable. That signal serves loads blocked in
 * waitWhileHeld and tests blocked in waitFor. The free functions poll the real synthesizer state
 * every 2 ms for at most 10 s.
 */
#include "support/fake_synth.h"

#include <cstdio>
#include <thread>

#include "platform/midi/synth_backend.h"
#include "platform/testing/test_api.h"

namespace vellato::testing {
namespace {

constexpr auto kLongestWait = std::chrono::seconds(10);

// Set by the constructor and cleared by the destructor. Backends dereference it, so they must not
// outlive their FakeSynth.
FakeSynth* current = nullptr;

// With no slash, rfind gives npos and npos + 1 is 0, so the whole string is the name.
std::string nameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

class FakeBackend final : public midi::SynthBackend {
 public:
  ~FakeBackend() override {
    // path_ is set only by a successful load, so only loaded backends log "gone".
    if (!path_.empty()) current->record("gone " + nameOf(path_));
  }
  UINT load(const std::string& path, bool, unsigned) override {
    // Blocks before logging, so a held load shows no "load" entry until it is released. A failing
    // load is still logged.
    current->waitWhileHeld();
    current->record("load " + nameOf(path));
    if (current->loadFails(path)) return MIDIERR_INVALIDSETUP;
    path_ = path;
    return MMSYSERR_NOERROR;
  }
  UINT startAudio() override {
    audio_ = current->audioWorks();
    current->record(audio_ ? "audio" : "audio failed");
    return audio_ ? MMSYSERR_NOERROR : MMSYSERR_NODRIVER;
  }
  bool hasAudio() const override { return audio_; }
  void send(const midi::ShortMessage& m) override {
    char text[16];
    // Each byte is two hex digits, so "AA BB CC" takes 8 characters plus the terminator.
    std::snprintf(text, sizeof text, "%02X %02X %02X", m.status, m.data1, m.data2);
    current->record(text);
  }
  void silence() override { current->record("silence"); }
  void setVolume(DWORD volume) override {
    char text[24];
    // Keeps the low 16 bits only. For example, 0x12345678 logs "volume 5678".
    std::snprintf(text, sizeof text, "volume %04X", static_cast<unsigned>(volume & 0xFFFFu));
    current->record(text);
  }
  // Renders nothing and reports no voices.
  bool render(float*, std::size_t) override { return false; }
  unsigned activeVoices() override { return 0; }

 private:
  std::string path_;
  bool audio_ = false;
};

midi::SynthBackend* makeFake() { return new FakeBackend; }

}  // namespace

FakeSynth::FakeSynth() {
  current = this;
  testapi::useSynthBackend(makeFake);
}

FakeSynth::~FakeSynth() {
  // Releases held loads first, so a load blocked in waitWhileHeld can finish before the wait
  // below.
  release();
  // Whatever the loading thread still does with a fake ends before it goes.
  waitWhileSynthLoads();
  // Uninstalled only after loading has stopped, and before `current` is cleared.
  testapi::useSynthBackend(nullptr);
  current = nullptr;
}

void FakeSynth::holdLoads(bool hold) {
  std::lock_guard<std::mutex> lock(mutex_);
  held_ = hold;
  // Wakes both loads waiting to be released and waitFor callers.
  changed_.notify_all();
}

void FakeSynth::release() { holdLoads(false); }

void FakeSynth::failLoadsOf(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  failing_.insert(name);
}

void FakeSynth::audioStarts(bool starts) {
  std::lock_guard<std::mutex> lock(mutex_);
  audio_ = starts;
}

std::vector<std::string> FakeSynth::log() {
  std::lock_guard<std::mutex> lock(mutex_);
  return log_;
}

bool FakeSynth::waitFor(const std::string& entry) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate is rechecked on each notify, from record or holdLoads, and once more at the 10 s
  // limit.
  return changed_.wait_for(lock, kLongestWait, [&] {
    for (const std::string& e : log_) {
      if (e == entry) return true;
    }
    return false;
  });
}

bool waitForSynthState(UINT state) {
  const auto end = std::chrono::steady_clock::now() + kLongestWait;
  for (;;) {
    SYNTHSTATE now{};
    midiSynthGetState(&now);
    if (now.wState == state) return true;
    // The state is read once more before the deadline is checked, so a state that arrives late
    // still counts.
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

UINT waitWhileSynthLoads() {
  const auto end = std::chrono::steady_clock::now() + kLongestWait;
  for (;;) {
    SYNTHSTATE now{};
    midiSynthGetState(&now);
    // May return SYNTH_LOADING itself if loading is still going on at the deadline.
    if (now.wState != SYNTH_LOADING || std::chrono::steady_clock::now() > end) return now.wState;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void FakeSynth::record(const std::string& entry) {
  std::lock_guard<std::mutex> lock(mutex_);
  log_.push_back(entry);
  changed_.notify_all();
}

void FakeSynth::waitWhileHeld() {
  std::unique_lock<std::mutex> lock(mutex_);
  // Has no time limit, so a test that holds loads has to release them.
  changed_.wait(lock, [&] { return !held_; });
}

bool FakeSynth::loadFails(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Compares only the last path part against the names given to failLoadsOf.
  return failing_.count(nameOf(path)) > 0;
}

bool FakeSynth::audioWorks() {
  std::lock_guard<std::mutex> lock(mutex_);
  return audio_;
}

}  // namespace vellato::testing
