// The track control dialog, modeless, owned by the panel: it changes the
// loaded song's records in place while it may be playing.
#pragma once
#include <stdint.h>

#include "platform/types.h"

// Opens the track dialog, or brings it back: 1 when it exists afterwards.
BOOL ShowTrackDialog();
// Shows the overview (-1) or channel 0..15 of the current track: 0 when done
// or when there is no dialog, 1 for any other channel.
int16_t RefreshTrackDialog(int16_t channel);
BOOL TrackDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
