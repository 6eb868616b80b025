/*
 * Links the platform's end signals to tkplay: ask posts the interrupt command to the target
 * window, or wakes a window-less loop with WM_NULL. hurry runs the stored release callback, writes
 * a notice and ends the process at once.
 */
#include "tools/tkplay/interrupts.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "platform/process/end_signals.h"
#include "platform/ui/window.h"

namespace tkplay {
namespace {

// Atomic because setTarget stores it on the program's thread while ask reads it on the watcher
// thread.
std::atomic<HWND> target{0};
void (*release)() = nullptr;

void ask(int) {
  const HWND window = target.load();
  if (window != 0) {
    PostMessage(window, WM_COMMAND, kInterruptCommand, 0);
  } else {
    PostMessage(0, WM_NULL, 0, 0);
  }
}

void hurry(int) {
  if (release != nullptr) release();
  static const char kMessage[] = "\ntkplay: interrupted twice; every note released, leaving at once\n";
  [[maybe_unused]] const ssize_t w = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  std::_Exit(130);
}

}  // namespace

void Interrupts::install(void (*releaseNow)()) {
  release = releaseNow;
  vellato::platform::watchEndSignals(ask, hurry);
}

void Interrupts::setTarget(HWND window) { target.store(window); }

bool Interrupts::requested() { return vellato::platform::endSignal() != 0; }

void Interrupts::finishing() { vellato::platform::endSignalsFinishing(); }

}  // namespace tkplay
