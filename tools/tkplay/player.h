// One run of tkplay: starts the library the way the program does, opens the
// output, then loads and plays each file in real time through one message
// loop (or renders it into an audio file), and shuts the library down in the
// program's order.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "tools/tkplay/console.h"
#include "tools/tkplay/control_window.h"
#include "tools/tkplay/core/options.h"
#include "tools/tkplay/offline_render.h"

namespace tkplay {

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFileFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNoOutput = 3;
inline constexpr int kExitInterrupted = 130;

class Player final : public ControlListener {
 public:
  Player(const Options& options, int device, Console& console);
  int run();

  void onPosition(int32_t tick) override;
  void onTimeSignature(int beats, int denominator) override;
  void onSongEnd() override;
  void onInterrupt() override;

 private:
  // kExitOk, or the exit code having said why the run cannot start.
  int start();
  // Why the output cannot be opened, said; the exit code.
  int cannotOpen(int16_t code);
  int waitForSynth();
  void shutdown();
  // Empty when the file played to its end (or was interrupted); else why not.
  std::string play(const std::string& path);
  std::string load(const std::string& path, int& tracks);
  void loop();
  // The song in virtual time into the render's file.
  void renderLoop();
  void dispatch(MSG& msg);
  void stopSong();
  void takeLines();
  std::string outputName() const;

  const Options& options_;
  int device_;
  Console& console_;
  ControlWindow window_;
  std::optional<OfflineRender> render_;
  bool ended_ = false;
  bool interrupted_ = false;
  bool renderFailed_ = false;  // the render's file could not be written: nothing more is played
  int rendered_ = 0;           // songs rendered to their end
  bool schedulingShown_ = false;
  bool deviceLost_ = false;  // the output's server went away: play stops, the run fails
};

}  // namespace tkplay
