// One track event, decoded from a chunk's bytes in memory. Never reads outside
// [position, dataEnd).
#pragma once
#include "library/tonekit.h"

namespace tonekit {

// Decodes the event at record.position into the pending-event fields (delta,
// tick, eventTick, status, metaType, eventData, eventLength, lastChannel) and
// moves position past it. Returns false, changing nothing, when the delta time,
// the status, or the event's data runs past dataEnd.
bool readEvent(ChunkRecord& record);

}  // namespace tonekit
