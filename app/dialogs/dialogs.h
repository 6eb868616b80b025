// The track control and voice selection dialogs, modeless, owned by the panel.
#pragma once
#include "platform/types.h"

// Opens the track dialog, or brings it back: 1 when it exists afterwards.
BOOL ShowTrackDialog();
// Shows the overview (-1) or channel 0..15 of the current track: 0 when done
// or when there is no dialog, 1 for any other channel.
int16_t RefreshTrackDialog(int16_t channel);
