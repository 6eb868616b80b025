// The channels' activity with their mute and solo, beside the panel:
// modeless, owned by the panel, at the place the profile remembers.
#pragma once
#include "platform/types.h"

// Opens the channels window, or brings it back: 1 when it exists afterwards.
BOOL ShowChannelsWindow();
BOOL ChannelsDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
