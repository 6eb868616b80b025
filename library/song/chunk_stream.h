// Decoding a chunk's events in place, one pending event at a time (the engine
// and the load scan). Callers hold the library lock.
#pragma once
#include <stdint.h>

#include "library/song/event_decoder.h"
#include "library/song/song_model.h"

namespace tonekit {

// The decode step on a record: a track decodes its next event, or ends (position
// null) when its data is used up or the event does not fit.
inline int16_t advanceRecord(ChunkRecord& record) {
  if (record.position == nullptr) return 0;
  if (record.kind == kTrackKind && (record.position >= record.dataEnd || !readEvent(record))) {
    record.position = nullptr;
  }
  return record.position != nullptr ? 1 : 0;
}

// The decode step: 1 when an event is pending afterwards, 0 when the chunk has
// ended (or the number names no open track). An event that does not fit in the
// chunk's data ends the chunk there and is not returned.
int16_t AdvanceChunk(int16_t chunk);

// Releases the addressability of the chunk's data; dataStart, dataEnd and
// position become null.
void CloseChunk(int16_t chunk);

}  // namespace tonekit
