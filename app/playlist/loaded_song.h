// The loaded song's timing and texts, read once per load.
#pragma once
#include "app/playlist/song_timing.h"

// The loaded song's, read at the first call after a load.
const SongTiming& LoadedSongTiming();
// A song was loaded or closed: its timing is read afresh, and what shows the
// song (the desktop's player controls, the views) hears of it.
void LoadedSongChanged();
