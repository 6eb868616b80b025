// The voice selection dialog, modeless, owned by the panel: the program of
// the channel selected in the track dialog.
#pragma once
#include <stdint.h>

#include "platform/types.h"

// Opens the voice dialog, or brings it back: 1 when it exists afterwards.
BOOL ShowVoiceDialog();
// Shows program p (negative: none) in both lists: 0 when there is no dialog, else 1.
int16_t ShowVoice(int16_t program);
// Program p (0..127) becomes the selected channel's of chunk c, overriding
// the track's own program changes, and is sent at once: returns p.
int16_t SetChannelVoice(int16_t chunk, int16_t program);
BOOL VoiceDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
