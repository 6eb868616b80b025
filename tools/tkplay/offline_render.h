// tkplay's render into an audio file: the built-in synthesizer plays each
// song in virtual time, as fast as the machine allows, into one file; the
// songs follow one another, each with the release of its last notes, as
// playback would let them sound. The console shows the progress.
#pragma once
#include <chrono>
#include <cstdint>

#include "tools/tkplay/console.h"
#include "tools/tkplay/core/options.h"

namespace tkplay {

class OfflineRender {
 public:
  OfflineRender(const Options& options, Console& console) : options_(options), console_(console) {}

  // Starts the file; 0, or the exit code having said why not (2 for a name or
  // rate it cannot write, 1 for a file it cannot make).
  int begin();
  // The device to open: the built-in synthesizer.
  int device() const;
  // A song starts at startTick; its last measure ends at endTick.
  void songStarted(int32_t startTick, int32_t endTick);
  // One slice of the song; false, having said why, when the file cannot be written.
  bool advance();
  void showProgress(int32_t tick);
  // The release of the song's last notes; false as advance.
  bool tail();
  // Once the output is closed: keeps the file or removes it. 0, or the exit
  // code of a file that could not be completed, having said why; 0 when
  // nothing was begun.
  int end(bool keep);

 private:
  bool check(unsigned result);
  double elapsedSeconds() const;

  const Options& options_;
  Console& console_;
  bool begun_ = false;
  std::chrono::steady_clock::time_point started_;
  int32_t startTick_ = 0;
  int32_t endTick_ = 0;
  int shownPercent_ = -1;
  std::chrono::steady_clock::time_point shownAt_;
};

}  // namespace tkplay
