/*
 * Decodes one track event at the record's position: the delta time, the status (running status
 * allowed), then the data of a sysex, meta or channel message. Each length is checked against
 * dataEnd before the record is touched. The pending-event fields are written and position moved
 * past the event only on success, so a failed read leaves the record as it was.
 */
#include "library/song/event_decoder.h"

#include <stddef.h>

#include <atomic>

namespace tonekit {
namespace {

// A variable-length quantity, accumulated in 32 bits whatever its number of
// bytes; false when it runs past `end`.
inline bool readQuantity(uint8_t*& p, const uint8_t* end, uint32_t& value) {
  // Bytes 0x81 0x00 give (1 << 7) | 0 = 128.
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
  // Compares the length with the bytes left rather than adding it to p.
  return length <= static_cast<size_t>(end - p);
}

inline uint32_t channelDataLength(uint8_t status) {
  switch (status & 0xF0) {
    case 0x80: case 0x90: case 0xA0: case 0xB0: case 0xE0:
      // Note off, note on, key pressure, controller and pitch bend carry two data bytes; program
      // change and channel pressure carry one.
      return 2;
    default:
      return 1;
  }
}

}  // namespace

bool readEvent(ChunkRecord& record) {
  uint8_t* p = record.position;
  const uint8_t* end = record.dataEnd;
  if (p == nullptr || end == nullptr || p >= end) return false;

  uint32_t delta = 0;
  if (!readQuantity(p, end, delta) || p >= end) return false;

  const uint8_t lead = *p;
  uint8_t status = record.status;
  // A lead with its top bit clear reuses the previous status and is not consumed: after 0x90, the
  // bytes 3C 40 form a second note-on.
  if (lead & 0x80) {
    status = lead;
    ++p;
  }
  uint8_t metaType = 0;
  uint8_t* eventData = p;
  uint32_t length = 0;
  bool channelMessage = false;
  // For sysex, eventData stays at the length quantity rather than after it.
  if (lead == 0xF0 || lead == 0xF7) {
    if (!readQuantity(p, end, length) || !fits(p, end, length)) return false;
  } else if (lead == 0xFF) {
    if (p >= end) return false;
    metaType = *p++;
    if (!readQuantity(p, end, length) || !fits(p, end, length)) return false;
    eventData = p;
  } else {
    // Leads 0xF1..0xFE other than 0xF7 land here too and take one data byte, since 0xF0 is not a
    // two-byte group.
    length = channelDataLength(status);
    if (!fits(p, end, length)) return false;
    channelMessage = true;
  }

  record.delta = static_cast<int32_t>(delta);
  // The sum is done unsigned, so a tick past INT32_MAX wraps.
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
  // For 0x90 3C 40, p already sits past the status byte, so position moves 3 bytes in all.
  record.position = p + length;
  return true;
}

}  // namespace tonekit
