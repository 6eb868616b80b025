// The configuration dialog: the library's channel mode and volume mode.
#pragma once
#include "platform/types.h"

BOOL ConfigDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
// Mutes the channels the library's channel mode leaves out.
void ApplyChannelMode();
void ShowChannelModeStatus();
