// Decoding a chunk's events in place, one pending event at a time (the engine
// and the load scan). Callers hold the library lock.
#pragma once
#include <stdint.h>

namespace tonekit {

// The decode step: 1 when an event is pending afterwards, 0 when the chunk has
// ended (or the number names no open track). An event that does not fit in the
// chunk's data ends the chunk there and is not returned.
int16_t AdvanceChunk(int16_t chunk);

// Releases the addressability of the chunk's data; dataStart, dataEnd and
// position become null.
void CloseChunk(int16_t chunk);

}  // namespace tonekit
