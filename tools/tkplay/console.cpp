/*
 * Keeps one status line (measure, song length, tempo, signature) beside the scrolling text. On a
 * terminal the status is drawn in place with a carriage return and an erase-line sequence. It is
 * cleared before any other output and drawn again after it. On a pipe it is printed as a new line
 * only when its text changes. Each stdout write is followed by flush, which records the first
 * write that fails.
 */
#include "tools/tkplay/console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace tkplay {

Console::Console() : terminal_(isatty(STDOUT_FILENO) != 0) {}

void Console::flush() {
  // A failing fflush may leave errno at 0, so EIO is recorded then; later failures never replace
  // the first one kept.
  if (std::fflush(stdout) != 0 && writeError_ == 0) writeError_ = errno != 0 ? errno : EIO;
}

void Console::clearStatus() {
  if (terminal_ && statusShown_) {
    std::fputs("\r\033[K", stdout);
    statusShown_ = false;
  }
}

void Console::redraw() {
  // Nothing is drawn after songStarted until position gives a measure of 1 or more.
  if (measure_ <= 0) return;
  char text[96];
  std::snprintf(text, sizeof text, "measure %d of %d  %d bpm  %d/%d", measure_, measures_, bpm_, beats_,
                denominator_);
  if (terminal_) {
    std::printf("\r\033[K%s", text);
    statusShown_ = true;
  } else if (lastPrinted_ != text) {
    std::printf("%s\n", text);
    lastPrinted_ = text;
  }
  flush();
}

void Console::line(const std::string& text) {
  clearStatus();
  std::printf("%s\n", text.c_str());
  if (terminal_) redraw();
  flush();
}

void Console::error(const std::string& text) {
  clearStatus();
  // stdout is flushed first so that its text comes before the error when both streams go to one
  // place.
  flush();
  std::fprintf(stderr, "tkplay: %s\n", text.c_str());
  if (terminal_) redraw();
}

void Console::songStarted(const std::string& name, int measures, int tracks) {
  clearStatus();
  measure_ = 0;
  // Cleared so a pipe gets the new song's first status even when it reads exactly as the last
  // song's did.
  lastPrinted_.clear();
  measures_ = measures;
  std::printf("Playing %s: %d measure%s, %d track%s\n", name.c_str(), measures, measures == 1 ? "" : "s", tracks,
              tracks == 1 ? "" : "s");
  flush();
}

void Console::position(int measure) {
  if (measure == measure_) return;
  measure_ = measure;
  redraw();
}

void Console::tempo(int bpm) {
  bpm_ = bpm;
  redraw();
}

void Console::timeSignature(int beats, int denominator) {
  beats_ = beats;
  denominator_ = denominator;
  redraw();
}

void ConsoleFrontEnd::waitForMessage() {
  vellato::platform::MessageBoxRecord box;
  if (vellato::platform::answerMessageBox(box)) {
    console_.error(box.caption + ": " + box.text);
    return;
  }
  NullFrontEnd::waitForMessage();
}

void Console::songEnded() {
  // Ends the in-place status with a newline so the next output starts on a line below it.
  if (terminal_ && statusShown_) std::fputs("\n", stdout);
  statusShown_ = false;
  flush();
}

}  // namespace tkplay
