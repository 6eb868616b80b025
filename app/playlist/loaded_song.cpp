// The loaded song's timing and texts, read once per load for whoever shows
// them (the desktop's player controls, the lyrics window).
#include <optional>

#include "app/playlist/loaded_song.h"
#include "app/playlist/song_timing.h"
#include "app/playlist/song_views.h"

namespace {

std::optional<SongTiming> loaded;

}  // namespace

const SongTiming& LoadedSongTiming() {
  if (!loaded) loaded = SongTiming::OfLoadedSong();
  return *loaded;
}

void LoadedSongChanged() {
  loaded.reset();
  if (const auto changed = SongViewsNow().songChanged; changed != nullptr) changed();
}
