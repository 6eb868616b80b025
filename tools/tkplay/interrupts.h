// Ctrl-C (and SIGTERM, SIGHUP), heard through the platform's end signals:
// the first becomes a posted command for the program's loop, which stops
// play and releases every note itself. A second hurries the exit: the
// watcher releases every sounding note itself, without waiting for the
// program's thread, and ends the process; any further signal waits for that
// release, so every note is released however many come.
#pragma once
#include "platform/types.h"

namespace tkplay {

inline constexpr WPARAM kInterruptCommand = 0x7E01;  // WM_COMMAND wParam

class Interrupts {
 public:
  // Installs the handlers and starts the watcher; call once, early.
  // releaseNow runs on the watcher thread at the second signal.
  static void install(void (*releaseNow)());
  // The window that receives the command; 0: a window-less WM_NULL wakes the loop.
  static void setTarget(HWND window);
  static bool requested();
  // At the end of main: from here on the process ends on its own, and a late
  // second signal waits for that rather than race the exit.
  static void finishing();
};

}  // namespace tkplay
