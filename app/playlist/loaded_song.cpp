// The loaded song's timing and texts, read once per load for whoever shows
// them (the desktop's player controls, the lyrics window).
#include <optional>

#include "app/panel/panel.h"
#include "app/playlist/playlist.h"
#include "app/views/views.h"

namespace {

std::optional<SongTiming> loaded;

}  // namespace

const SongTiming& LoadedSongTiming() {
  if (!loaded) loaded = SongTiming::OfLoadedSong();
  return *loaded;
}

void LoadedSongChanged() {
  loaded.reset();
  PlayerSongLoaded();
  ViewsSongLoaded();
}
