// The program's control panel as the library knows it (set by
// _SetControlWnd), and what the library tells it. While it is 0 nothing is
// sent or posted to the program.
#pragma once
#include "platform/types.h"

namespace tonekit {

HWND controlWindow();

// Posts WM_COMMAND with `command` and `value` to the control window, if one is set.
void postControlCommand(WPARAM command, LPARAM value);

// Appends `line` at the end of the control window's text-event list (111)
// and scrolls the newest line into view, synchronously; does nothing without
// a control window.
void appendToPanelTextList(const char* line);

}  // namespace tonekit
