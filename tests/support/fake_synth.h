// A stand-in for FluidSynth behind the built-in synthesizer, for tests of what
// the device and the program do while a SoundFont loads: each synthesizer it
// makes records what reaches it in one shared log, its loads can be held
// until the test lets them go, chosen files fail to load, and the audio
// output starts or not as the test says.
#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/midi/midiout.h"

namespace vellato::testing {

class FakeSynth {
 public:
  // Installs the stand-in (the synthesizer forgets what it had) for the
  // scope; the module again after it.
  FakeSynth();
  ~FakeSynth();
  FakeSynth(const FakeSynth&) = delete;
  FakeSynth& operator=(const FakeSynth&) = delete;

  // Loads wait until release() (or holdLoads(false)).
  void holdLoads(bool hold);
  void release();
  // Loading a file with this name (its last path part) fails.
  void failLoadsOf(const std::string& name);
  void audioStarts(bool starts);
  // What reached the synthesizers, in order: "load NAME", "audio", "audio failed",
  // "AA BB CC" (a message in hex), "silence", "volume XXXX", "gone NAME".
  std::vector<std::string> log();
  // Waits (10 s at most) until the log has `entry`; false if it never came.
  bool waitFor(const std::string& entry);

  // Called by the synthesizers.
  void record(const std::string& entry);
  void waitWhileHeld();
  bool loadFails(const std::string& path);
  bool audioWorks();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  bool audio_ = true;
  std::set<std::string> failing_;
  std::vector<std::string> log_;
};

// The built-in synthesizer, real or not: waits (10 s at most) until its
// state is `state`; false if it never came.
bool waitForSynthState(UINT state);
// Waits (10 s at most) until no SoundFont loads; the state then.
UINT waitWhileSynthLoads();

}  // namespace vellato::testing
