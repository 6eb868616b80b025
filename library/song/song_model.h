// The one loaded song: the chunk table and the song-wide values taken from the
// file. Callers hold the library lock.
#pragma once
#include <stdint.h>

#include "library/tonekit.h"

namespace tonekit {

inline constexpr int16_t kChunkSlots = TONEKIT_CHUNK_SLOTS;
// ChunkRecord::kind: the letters H and T.
inline constexpr uint8_t kHeaderKind = 0x48;
inline constexpr uint8_t kTrackKind = 0x54;

struct SongModel {
  // Slot i holds chunk i of the file or null; slots 0..chunkCount-1 are in use.
  ChunkRecord* chunkTable[TONEKIT_CHUNK_SLOTS];
  // Chunks the last _ReadMid read; 0 after _CloseMid.
  int16_t chunkCount;
  // The header chunk's three words, set each time it is opened.
  int16_t format;
  int16_t trackCount;
  int16_t division;  // ticks per quarter note; the tempo code turns 0 into 120
  // The largest absolute tick of any event the load scan met; 0 before the first.
  int32_t songEndTick;
  // The loop _SetLoop set on this song: play that reaches loopTo goes on from
  // loopFrom. Both 0: none; otherwise 0 <= loopFrom < loopTo.
  int32_t loopFrom;
  int32_t loopTo;
};

SongModel& song();

// The record in slot `chunk`; null for an empty slot or a number outside 0..74.
ChunkRecord* chunkAt(int16_t chunk);

}  // namespace tonekit
