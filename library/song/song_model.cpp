/*
 * Holds the one song model, built zero-filled on first use, and offers a range-checked slot lookup
 * and a locked copy of all chunk slots.
 */
#include "library/song/song_model.h"

#include "library/frame/library_lock.h"

namespace tonekit {

SongModel& song() {
  static SongModel model{};
  return model;
}

ChunkRecord* chunkAt(int16_t chunk) {
  if (chunk < 0 || chunk >= kChunkSlots) return nullptr;
  return song().chunkTable[chunk];
}

}  // namespace tonekit

extern "C" void _CopyChunkTable(ChunkRecord** table) {
  tonekit::locked([&] {
    if (table == nullptr) return;
    for (int16_t i = 0; i < tonekit::kChunkSlots; ++i) table[i] = tonekit::song().chunkTable[i];
  });
}
