/*
 * Holds one copy of the views, replaced whole by each ShowSongsIn.
 */
#include "app/playlist/song_views.h"

namespace {

SongViews registered;

}  // namespace

void ShowSongsIn(const SongViews& views) { registered = views; }

const SongViews& SongViewsNow() { return registered; }
