// A test of what the program works out from the song loaded into the
// library: a playback session of its own, and the song's timing read as the
// program reads it when it loads an entry.
#pragma once
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/playlist/song_timing.h"
#include "support/playback_session.h"

namespace vellato::testing {

class LoadedSongFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAppState();
    startPlaybackSession();
  }
  void TearDown() override {
    endPlaybackSession();
    ResetAppState();
  }
  // Into the library as the program loads an entry, with the program's copy of the chunk table.
  static SongTiming load(int16_t chunks) {
    _CopyChunkTable(app.chunkTableCopy);
    app.loadedChunks = chunks;
    return SongTiming::OfLoadedSong();
  }
};

}  // namespace vellato::testing
