// Windows of their own beside the panel, opened from its context menu: a
// karaoke view of the song's lyrics, and the channels' activity with their
// mute and solo. Modeless, owned by the panel, each at the place (and size)
// the profile remembers.
#pragma once
#include <stdint.h>

#include "platform/types.h"

// --- Lyrics -----------------------------------------------------------------

// Opens the lyrics window, or brings it back: 1 when it exists afterwards.
BOOL ShowLyricsWindow();
BOOL LyricsDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// --- Channels ---------------------------------------------------------------

// Opens the channels window, or brings it back: 1 when it exists afterwards.
BOOL ShowChannelsWindow();
BOOL ChannelsDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// --- What both follow -------------------------------------------------------

// The song's place as the panel shows it: the clock's tick while a song
// plays or is paused, else the start of the current measure.
int32_t PanelPositionTick();
// After every message of the program's loop: the views show the song's
// place now (the lyrics window redraws only when what it shows changed).
void FollowSongInViews();
// A song was loaded, or closed: the views read it afresh.
void ViewsSongLoaded();
