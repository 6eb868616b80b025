// Opening a chunk for decoding, the decode step, and closing.
#include "library/song/chunk_stream.h"

#include <atomic>

#include "library/frame/library_lock.h"
#include "library/song/chunk_data.h"
#include "library/song/measures.h"
#include "library/song/song_model.h"
#include "library/song/text_lines.h"
#include "library/tonekit.h"

namespace tonekit {
namespace {

// Word `index` of the header data, big-endian; a word the chunk does not hold reads 0.
int16_t headerWord(const ChunkRecord& record, uint32_t index) {
  // Word 2 (the division) starts at byte 4, and the check needs bytes 4 and 5, so a 5-byte header
  // reads it as 0.
  const uint32_t at = index * 2;
  if (record.dataLength < at + 2) return 0;
  // The high byte comes first, and the cast goes through uint16_t so that 0xFFFF reads as -1.
  return static_cast<int16_t>(static_cast<uint16_t>((record.dataStart[at] << 8) | record.dataStart[at + 1]));
}

}  // namespace

int16_t AdvanceChunk(int16_t chunk) {
  ChunkRecord* record = chunkAt(chunk);
  // Returns 0 for a slot with no record; otherwise runs the decode step, which also ends a track
  // whose next event does not fit.
  return record != nullptr ? advanceRecord(*record) : 0;
}

void CloseChunk(int16_t chunk) {
  ChunkRecord* record = chunkAt(chunk);
  if (record == nullptr) return;
  // Only the pointers are cleared; dataHandle stays, so a later _OpenChunk can address the same
  // block again.
  record->dataStart = nullptr;
  record->dataEnd = nullptr;
  record->position = nullptr;
}

}  // namespace tonekit

extern "C" int16_t _OpenChunk(int16_t chunk) {
  return tonekit::locked(0, [&]() -> int16_t {
    using namespace tonekit;
    ChunkRecord* record = chunkAt(chunk);
    if (record == nullptr) return 0;
    // A handle of 0 or a freed block gives null here, and the chunk then opens as nothing and
    // returns 0.
    record->dataStart = chunkDataAddress(record->dataHandle);
    // Only a track with data is rewound: position goes back to its first byte, and running status
    // and tick go to 0, so a return of 1 means decoding starts from the beginning.
    if (record->kind == kTrackKind && record->dataStart != nullptr) {
      record->dataEnd = record->dataStart + record->dataLength;
      record->position = record->dataStart;
      // Atomic because the program may write this mute from another thread while play runs.
      std::atomic_ref<int16_t>(record->chunkMute).store(0, std::memory_order_relaxed);
      record->delta = 0;
      record->tick = 0;
      record->status = 0;
      return 1;
    }
    if (record->kind == kHeaderKind && record->dataStart != nullptr) {
      // A header chunk fills the song's format, track count and division from its first three
      // words, yet still returns 0 because it holds no events.
      song().format = headerWord(*record, 0);
      song().trackCount = headerWord(*record, 1);
      song().division = headerWord(*record, 2);
    }
    // For chunk 0, the chunk and time-signature counts are logged whatever its kind.
    if (chunk == 0) {
      debugLine(-1, "Midi File - Chunks : %d", song().chunkCount);
      debugLine(-1, "Midi File - Time Signature Changes : %d", timeSigCount());
    }
    return 0;
  });
}
