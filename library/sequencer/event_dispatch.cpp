// What one pending event does: channel messages go to the renderer; text,
// end-of-track, tempo and time-signature meta events are handled here.
#include <cstdint>

#include "library/frame/control_window.h"
#include "library/sequencer/play_state.h"
#include "library/song/song_model.h"
#include "library/song/tempo.h"
#include "library/song/text_lines.h"
#include "library/tonekit.h"

namespace tonekit {
namespace {

void setTempo(const ChunkRecord& record) {
  // A tempo event shorter than its three bytes is ignored.
  if (record.eventLength < 3) return;
  const uint8_t* d = record.eventData;
  const int32_t interval = (d[0] << 16) | (d[1] << 8) | d[2];
  // The time already spent past the event's tick counts at the new tempo.
  setBeatIntervalAt(interval, record.eventTick);
  showTempo(_GetTempo());
}

void setTimeSignature(int16_t chunk, const ChunkRecord& record) {
  // Beats and unit are needed; the two bytes after them only show in the debug line.
  if (record.eventLength < 2) return;
  const uint8_t* d = record.eventData;
  const int clocks = record.eventLength > 2 ? d[2] : 0;
  const int notes = record.eventLength > 3 ? d[3] : 0;
  debugLine(chunk, "TimeSignature %3d:%3d:%3d:%3d", d[0], d[1], clocks, notes);
  _SetMeasureLength(d[0], d[1]);
}

}  // namespace

void DispatchEvent(int16_t chunk, DispatchMode mode) {
  ChunkRecord* record = chunkAt(chunk);
  if (record == nullptr || record->position == nullptr) return;
  const uint8_t status = record->status;
  if (status < 0xF0) {
    RenderChannelEvent(chunk, *record, mode);
    return;
  }
  if (status != 0xFF) return;
  switch (record->metaType) {
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x06:
    case 0x07:
      if (mode == DispatchMode::LoopCatchUp) return;
      // A text longer than 16 bits can count is cut rather than lost.
      _SetChunkMessage(chunk, reinterpret_cast<const char*>(record->eventData),
                       static_cast<int16_t>(record->eventLength > INT16_MAX ? INT16_MAX : record->eventLength));
      return;
    case 0x2F:
      record->position = nullptr;
      return;
    case 0x51:
      setTempo(*record);
      return;
    case 0x58:
      setTimeSignature(chunk, *record);
      return;
    default:
      return;
  }
}

}  // namespace tonekit
