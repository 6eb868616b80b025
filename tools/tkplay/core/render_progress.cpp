/*
 * Turns a render's tick position and wall-clock time into a RenderProgress, then formats it as a
 * terminal bar or as a plain line. The remaining time is extrapolated linearly from the fraction
 * done. Both formats share timesText and clockText.
 */
#include "tools/tkplay/core/render_progress.h"

#include <cmath>
#include <cstdio>

namespace tkplay {
namespace {

std::string timesText(const RenderProgress& progress) {
  std::string text = clockText(progress.elapsedSeconds) + " elapsed";
  if (progress.remainingSeconds >= 0) text += ", about " + clockText(progress.remainingSeconds) + " left";
  return text;
}

}  // namespace

RenderProgress renderProgress(int32_t startTick, int32_t endTick, int32_t tick, double elapsedSeconds) {
  RenderProgress progress;
  progress.elapsedSeconds = elapsedSeconds;
  // The subtraction is done in double so that int32 ticks cannot overflow.
  const double span = static_cast<double>(endTick) - startTick;
  // An empty or reversed span counts as finished.
  double done = span > 0 ? (static_cast<double>(tick) - startTick) / span : 1.0;
  done = done < 0 ? 0 : done > 1 ? 1 : done;
  // The percent is truncated, so 99.9% shows as 99.
  progress.percent = static_cast<int>(done * 100);
  // For example, 25% done after 3 s gives 3 × 0.75 / 0.25 = 9 s left. At 0% the value stays -1,
  // meaning unknown.
  if (done > 0) progress.remainingSeconds = elapsedSeconds * (1 - done) / done;
  return progress;
}

std::string progressBar(const RenderProgress& progress, int width) {
  const int marks = progress.percent * width / 100;
  std::string bar =
      "[" + std::string(static_cast<size_t>(marks), '#') + std::string(static_cast<size_t>(width - marks), ' ') + "]";
  char percent[8];
  std::snprintf(percent, sizeof percent, "%4d%%", progress.percent);
  return bar + percent + "  " + timesText(progress);
}

std::string progressLine(const RenderProgress& progress) {
  return std::to_string(progress.percent) + "% rendered, " + timesText(progress);
}

std::string clockText(double seconds, bool tenths) {
  // Negative values and NaN both become 0, since NaN fails the comparison.
  if (!(seconds >= 0)) seconds = 0;
  // Rounding comes before the split, so 59.96 s with tenths becomes 60.0 and prints "1:00.0", not
  // "0:60.0".
  const double rounded = tenths ? std::floor(seconds * 10 + 0.5) / 10 : std::floor(seconds + 0.5);
  const auto minutes = static_cast<long>(rounded / 60);
  const double rest = rounded - static_cast<double>(minutes) * 60;
  char text[32];
  if (tenths) {
    std::snprintf(text, sizeof text, "%ld:%04.1f", minutes, rest);
  } else {
    std::snprintf(text, sizeof text, "%ld:%02d", minutes, static_cast<int>(rest));
  }
  return text;
}

}  // namespace tkplay
