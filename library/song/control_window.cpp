/*
 * Stores the program's control-panel window handle. _SetControlWnd replaces it under the library
 * lock, and postControlCommand posts to it only while it is nonzero.
 */
#include "library/song/control_window.h"

#include "library/frame/library_lock.h"
#include "library/tonekit.h"
#include "platform/ui/window.h"

namespace tonekit {
namespace {

HWND window = 0;

}  // namespace

HWND controlWindow() { return window; }

void postControlCommand(WPARAM command, LPARAM value) {
  if (window != 0) PostMessage(window, WM_COMMAND, command, value);
}

}  // namespace tonekit

extern "C" HWND _SetControlWnd(HWND handle) { return tonekit::lockedSet(tonekit::window, handle); }
