// One track event, decoded from a chunk's bytes in memory. Never reads outside
// [position, dataEnd).
#pragma once
#include <stddef.h>

#include <atomic>

#include "library/tonekit.h"

namespace tonekit {
namespace decoding {

// A variable-length quantity, accumulated in 32 bits whatever its number of
// bytes; false when it runs past `end`.
inline bool readQuantity(uint8_t*& p, const uint8_t* end, uint32_t& value) {
  if (p < end && *p < 0x80) {  // most delta times and lengths take one byte
    value = *p++;
    return true;
  }
  uint32_t accumulated = 0;
  while (p < end) {
    const uint8_t byte = *p++;
    accumulated = (accumulated << 7) | (byte & 0x7Fu);
    if ((byte & 0x80u) == 0) {
      value = accumulated;
      return true;
    }
  }
  return false;
}

inline bool fits(const uint8_t* p, const uint8_t* end, uint32_t length) {
  return length <= static_cast<size_t>(end - p);
}

// 2 data bytes for the status groups 0x80, 0x90, 0xA0, 0xB0 and 0xE0 (bits 8 to
// 11 and 14 of the mask), 1 for every other status.
inline uint32_t channelDataLength(uint8_t status) { return 1u + ((0x4F00u >> (status >> 4)) & 1u); }

}  // namespace decoding

// Decodes the event at record.position into the pending-event fields (delta,
// tick, eventTick, status, metaType, eventData, eventLength, lastChannel) and
// moves position past it. Returns false, changing nothing, when the delta time,
// the status, or the event's data runs past dataEnd. Inline: the load scan and
// playback run it once per event.
inline bool readEvent(ChunkRecord& record) {
  uint8_t* p = record.position;
  const uint8_t* end = record.dataEnd;
  if (p == nullptr || end == nullptr || p >= end) return false;

  uint32_t delta = 0;
  if (!decoding::readQuantity(p, end, delta) || p >= end) return false;

  const uint8_t lead = *p;
  uint8_t status = record.status;
  if (lead & 0x80) {
    status = lead;
    ++p;
  }
  uint8_t metaType = 0;
  uint8_t* eventData = p;
  uint32_t length = 0;
  bool channelMessage = false;
  if (lead == 0xF0 || lead == 0xF7) {
    if (!decoding::readQuantity(p, end, length) || !decoding::fits(p, end, length)) return false;
  } else if (lead == 0xFF) {
    if (p >= end) return false;
    metaType = *p++;
    if (!decoding::readQuantity(p, end, length) || !decoding::fits(p, end, length)) return false;
    eventData = p;
  } else {
    length = decoding::channelDataLength(status);
    if (!decoding::fits(p, end, length)) return false;
    channelMessage = true;
  }

  record.delta = static_cast<int32_t>(delta);
  record.tick = static_cast<int32_t>(static_cast<uint32_t>(record.tick) + delta);
  record.eventTick = record.tick;
  record.status = status;
  record.metaType = metaType;
  record.eventData = eventData;
  record.eventLength = static_cast<int32_t>(length);
  if (channelMessage) {
    // The program keeps its selected channel here too.
    std::atomic_ref<int16_t>(record.lastChannel).store(static_cast<int16_t>(status & 0x0F), std::memory_order_relaxed);
  }
  record.position = p + length;
  return true;
}

}  // namespace tonekit
