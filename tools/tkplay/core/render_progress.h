// How far a render has come, in the words the console shows: the percent of
// the song's ticks rendered, the time spent and the time still to go at the
// pace so far.
#pragma once
#include <cstdint>
#include <string>

namespace tkplay {

struct RenderProgress {
  int percent = 0;  // 0..100
  double elapsedSeconds = 0;
  double remainingSeconds = -1;  // negative: not known yet
};

// tick between startTick and endTick (the end of the song's last measure).
RenderProgress renderProgress(int32_t startTick, int32_t endTick, int32_t tick, double elapsedSeconds);

// "[##########          ]  50%  0:03 elapsed, about 0:03 left", `width` marks wide.
std::string progressBar(const RenderProgress& progress, int width);
// "50% rendered, 0:03 elapsed, about 0:03 left"
std::string progressLine(const RenderProgress& progress);
// Minutes and seconds, "m:ss"; with tenths, "m:ss.t".
std::string clockText(double seconds, bool tenths = false);

}  // namespace tkplay
