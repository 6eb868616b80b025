// The hidden running window that starts the library and stands for the
// program while it is an icon.
#pragma once
#include "platform/types.h"

// Commands to the running window (WM_COMMAND, lParam 0).
inline constexpr WPARAM kStartCommand = 121;      // start the library and the output, then show the panel
inline constexpr WPARAM kShowPanelCommand = 120;  // show the control panel
inline constexpr const char* kRunningClass = "MidiRunningClass";

BOOL RegisterRunningClass(HINSTANCE instance);
BOOL CreateRunningWindow();
LRESULT MIDIRUNNINGWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
