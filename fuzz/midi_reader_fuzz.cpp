// Loads the input as a MIDI file through the library's exports, decodes every
// chunk to its end, converts ticks and measures over the song, and checks the
// reader's promises on the way.
#include "fuzz/support/fuzz_input.h"
#include "library/frame/library_lock.h"
#include "library/song/chunk_stream.h"
#include "library/song/song_model.h"
#include "library/tonekit.h"

namespace {

using vellato::fuzz::require;

// Every pending event lies inside its chunk's data.
void decodeToEnd(int16_t chunk, ChunkRecord* record) {
  // The library lock is held over every AdvanceChunk and every read of the record's fields.
  tonekit::LibraryLock lock;
  // Each pass checks the event just reached: its position and data lie within dataStart to
  // dataEnd, and eventTick equals tick.
  while (tonekit::AdvanceChunk(chunk)) {
    require(record->position > record->dataStart && record->position <= record->dataEnd, "position inside the chunk");
    require(record->eventData >= record->dataStart && record->eventData <= record->position,
            "event data inside the chunk");
    require(record->eventLength >= 0 && record->eventData + record->eventLength <= record->dataEnd,
            "event length inside the chunk");
    require(record->eventTick == record->tick, "eventTick follows tick");
  }
  require(record->position == nullptr, "an ended chunk has no position");
}

}  // namespace

// Set once per process, before any input is read.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  _InitMessageBuf();
  _SetDebugFlag(1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int16_t count = 0;
  if (!vellato::fuzz::readInput(data, size, count)) return 0;
  require(count >= 0 && count <= TONEKIT_CHUNK_SLOTS, "a count within the table");

  ChunkRecord* table[TONEKIT_CHUNK_SLOTS];
  _CopyChunkTable(table);
  // The slot at index count itself falls into neither branch. With count 3, slots 0 to 2 are
  // checked, slot 3 is not, and slots 4 onward must be empty.
  for (int16_t i = 0; i < TONEKIT_CHUNK_SLOTS; ++i) {
    if (i < count) {
      require(table[i] != nullptr && (table[i]->kind == 'H' || table[i]->kind == 'T'), "counted chunks are H or T");
      // Opening a chunk answers 1 for a track and 0 for the header.
      require(_OpenChunk(i) == (table[i]->kind == 'T' ? 1 : 0), "_OpenChunk answers 1 for tracks");
      if (table[i]->kind == 'T') decodeToEnd(i, table[i]);
    } else if (i > count) {
      require(table[i] == nullptr, "slots after the count are empty");
    }
  }

  require(_GetMeasureLength() >= 1, "a measure length of at least 1");
  const int16_t measures = _GetNumMeasures();
  // Runs from measures down to measures - 4, which goes to zero and below for short songs. The
  // results are dropped; only the calls are exercised.
  for (int16_t m = 0; m <= 4; ++m) _TicksToMeasure(_MeasureToTicks(static_cast<int16_t>(measures - m)));
  _TicksToMeasure(INT32_MIN);
  _TicksToMeasure(INT32_MAX);
  _MeasureToTicks(INT16_MIN);
  // Drains the messages that reading queued.
  while (_DisplayMessage()) {
  }

  // Every slot must be null afterwards, so the next input starts from an empty table.
  _CloseMid();
  _CopyChunkTable(table);
  for (ChunkRecord* slot : table) require(slot == nullptr, "_CloseMid empties the table");
  return 0;
}
