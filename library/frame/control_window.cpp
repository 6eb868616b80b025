#include "library/frame/control_window.h"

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

void appendToPanelTextList(const char* line) {
  if (window == 0) return;
  const HWND list = GetDlgItem(window, 111);
  if (list == 0) return;
  SendMessage(list, LB_ADDSTRING, 0, PointerParam(line));
  const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
  SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(count - 1), 0);
}

}  // namespace tonekit

extern "C" HWND _SetControlWnd(HWND handle) { return tonekit::lockedSet(tonekit::window, handle); }
