// Ctrl-C (and SIGTERM, SIGHUP): the handler only counts the signal and writes
// one byte to a pipe; a watcher thread turns the first into a posted command
// for the program's loop, which stops play and releases every note itself.
// A second signal ends the process at once.
#pragma once
#include "platform/types.h"

namespace tkplay {

inline constexpr WPARAM kInterruptCommand = 0x7E01;  // WM_COMMAND wParam

class Interrupts {
 public:
  // Installs the handlers and starts the watcher; call once, early.
  static void install();
  // The window that receives the command; 0: a window-less WM_NULL wakes the loop.
  static void setTarget(HWND window);
  static bool requested();
};

}  // namespace tkplay
