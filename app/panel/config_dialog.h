// The configuration dialog: the library's channel mode and volume mode.
#pragma once
#include "platform/types.h"

BOOL ConfigDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
void ShowChannelModeStatus();
