// The program's control panel as the library knows it (set by _SetControlWnd).
// While it is 0 nothing is sent or posted to the program.
#pragma once
#include "platform/types.h"

namespace tonekit {

HWND controlWindow();

// Posts WM_COMMAND with `command` and `value` to the control window, if one is set.
void postControlCommand(WPARAM command, LPARAM value);

}  // namespace tonekit
