// A karaoke view of the song's lyrics, beside the panel: modeless, owned by
// the panel, at the place and size the profile remembers.
#pragma once
#include "platform/types.h"

// Opens the lyrics window, or brings it back: 1 when it exists afterwards.
BOOL ShowLyricsWindow();
BOOL LyricsDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// After every message of the program's loop: the views show the song's
// place now (the lyrics window redraws only when what it shows changed).
void FollowSongInViews();
// A song was loaded, or closed: the views read it afresh.
void ViewsSongLoaded();
