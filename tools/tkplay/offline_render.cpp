/*
 * Drives the audio-file render for the player. begin opens the file and starts the clock.
 * songStarted records each song's tick range, advance renders fixed slices of virtual time, tail
 * renders the release of the last notes, and end closes the file, keeping or removing it. Failures
 * from the render layer are shown through the console and mapped to exit codes. showProgress
 * limits how often progress is printed, differently for a terminal and a pipe.
 */
#include "tools/tkplay/offline_render.h"

#include <cstdio>

#include "platform/render/audio_render.h"
#include "tools/tkplay/core/render_progress.h"
#include "tools/tkplay/player.h"

namespace tkplay {
namespace {

// Virtual time rendered between two looks at the messages and the progress.
constexpr DWORD kSliceMicroseconds = 100000;
constexpr int kBarWidth = 30;
// A terminal's bar is redrawn at most this often.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

// The buffer starts empty, so nothing is shown if no error text is filled in.
std::string errorText() {
  char text[512] = "";
  renderErrorText(text, sizeof text);
  return text;
}

}  // namespace

int OfflineRender::begin() {
  // The clock starts before renderBegin, so the elapsed time includes opening the file.
  started_ = std::chrono::steady_clock::now();
  const UINT result = renderBegin(options_.renderFile.c_str(), static_cast<DWORD>(options_.sampleRate),
                                  options_.floatSamples ? RENDER_FLOAT : RENDER_PCM16);
  begun_ = result == RENDER_NOERROR;
  if (begun_) return kExitOk;
  console_.error(errorText());
  // A file type or sample rate the renderer refuses is a usage error; other failures are file
  // failures.
  return result == RENDERERR_FILETYPE || result == RENDERERR_SAMPLERATE ? kExitUsage : kExitFileFailed;
}

int OfflineRender::device() const { return renderSynthDevice(); }

bool OfflineRender::check(unsigned result) {
  if (result == RENDER_NOERROR) return true;
  console_.error(errorText());
  return false;
}

double OfflineRender::elapsedSeconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

void OfflineRender::songStarted(int32_t startTick, int32_t endTick) {
  startTick_ = startTick;
  endTick_ = endTick;
  // The reset makes the first showProgress of each song always print: -1 never equals a percent,
  // and the pipe branch requires a shown value of at least 0.
  shownPercent_ = -1;
  showProgress(startTick);
}

bool OfflineRender::advance() { return check(renderAdvance(kSliceMicroseconds)); }

bool OfflineRender::tail() {
  const bool done = check(renderTail());
  // Only after a successful tail is the progress forced to endTick, which shows 100%.
  if (done) showProgress(endTick_);
  return done;
}

// A terminal redraws its bar often; a pipe gets a line at every tenth.
void OfflineRender::showProgress(int32_t tick) {
  const RenderProgress progress = renderProgress(startTick_, endTick_, tick, elapsedSeconds());
  const auto now = std::chrono::steady_clock::now();
  if (console_.terminal()) {
    // A terminal redraws when the percent changes or at least 100 ms have passed, which keeps the
    // elapsed time current.
    if (progress.percent == shownPercent_ && now - shownAt_ < kRedrawInterval) return;
    console_.progress(progressBar(progress, kBarWidth));
  } else {
    // A pipe prints once per tens digit: 0, 10 … 100. For example, 37 after 31 prints nothing.
    if (progress.percent / 10 == shownPercent_ / 10 && shownPercent_ >= 0) return;
    console_.progress(progressLine(progress));
  }
  shownPercent_ = progress.percent;
  shownAt_ = now;
}

int OfflineRender::end(bool keep) {
  // begun_ is cleared, so a second call returns 0 without touching the file.
  if (!begun_) return kExitOk;
  begun_ = false;
  // Frames are read before renderEnd closes the render.
  const double sound = static_cast<double>(renderFrames()) / options_.sampleRate;
  const UINT result = renderEnd(keep ? TRUE : FALSE);
  if (result != RENDER_NOERROR) {
    console_.error(errorText());
    return kExitFileFailed;
  }
  if (keep) {
    const double spent = elapsedSeconds();
    char pace[48] = "";
    // The pace is left out when no time was measured, which avoids dividing by zero.
    if (spent > 0) std::snprintf(pace, sizeof pace, ", %.0f times real time", sound / spent);
    console_.line("Wrote " + options_.renderFile + ": " + clockText(sound, true) + " of sound, " +
                  std::to_string(options_.sampleRate) + " Hz, " + (options_.floatSamples ? "32-bit float" : "16-bit") +
                  ", in " + clockText(spent, true) + pace);
  }
  return kExitOk;
}

}  // namespace tkplay
