// What the windows above the play list show of the song it loads. The play
// list tells them through these; the control panel fills them in when it
// opens (until then a load shows nothing).
#pragma once

struct SongViews {
  void (*songRead)() = nullptr;               // a file was read: its length and position
  void (*noSong)() = nullptr;                 // the entry holds no song
  void (*settingsApplied)() = nullptr;        // an entry's saved settings are in the library
  void (*entryLoaded)() = nullptr;            // the entry is loaded, its settings applied
  void (*songChanged)() = nullptr;            // a song was loaded or closed
  void (*loopShown)(bool looping) = nullptr;  // the loaded song loops, or not
  void (*listCleared)() = nullptr;            // the play list was emptied
};

// The views that loads tell from now on.
void ShowSongsIn(const SongViews& views);
// The views registered (each null until then).
const SongViews& SongViewsNow();
