#include "library/sequencer/channel_render.h"

#include "library/output/output_port.h"
#include "library/sequencer/mixer_settings.h"
#include "library/sequencer/note_map.h"
#include "library/song/text_lines.h"
#include "platform/base/shared_field.h"

namespace tonekit {
namespace {

constexpr int16_t kPercussionChannel = 9;

// The program writes these in place while the timer thread renders.
using vellato::base::LoadShared;

// A signed 16-bit product reduced to its low 16 bits, divided by 100 toward zero.
int16_t percentOf(int16_t factor, int16_t value) {
  const auto product = static_cast<int16_t>(static_cast<uint16_t>(factor * value));
  return static_cast<int16_t>(product / 100);
}

bool isDataByte(int value) { return value >= 0 && value < 0x80; }

}  // namespace

int16_t scaledVelocity(uint8_t value, int16_t masterVolume, int16_t absVolume, int16_t channelVolume, bool pressure) {
  int16_t v;
  if (absVolume == 0) {
    v = percentOf(static_cast<int16_t>(value), masterVolume);
  } else {
    v = (value != 0 || pressure) ? masterVolume : 0;
  }
  v = percentOf(channelVolume, v);
  if (v > 127) v = 127;
  if (v < 0) v = 0;
  return v;
}

void RenderChannelEvent(int16_t chunk, ChunkRecord& record, DispatchMode mode) {
  const uint8_t status = record.status;
  const int16_t src = status & 0x0F;
  const uint8_t type = status & 0xF0;
  ChannelSettings& s = record.channels[src];
  const MixerSettings& m = mixer();

  if (LoadShared(record.chunkMute) != 0 || m.channelMute[src] != 0 || LoadShared(s.mute) != 0) return;
  const bool catchUp = mode != DispatchMode::Sounding;
  if (catchUp && (type == 0x80 || type == 0x90 || type == 0xA0 || type == 0xD0)) return;

  // The decoder keeps eventLength (1 or 2) bytes inside the chunk; an unused
  // second byte goes out as 0 rather than whatever follows the event.
  const uint8_t d1 = record.eventData[0];
  const uint8_t d2 = record.eventLength >= 2 ? record.eventData[1] : 0;
  // A data byte with its top bit set is a damaged event: it is not sent.
  if (!isDataByte(d1) || !isDataByte(d2)) return;

  const int16_t shift =
      src == kPercussionChannel ? 0 : static_cast<int16_t>(LoadShared(s.transpose) + m.globalTranspose);
  const int16_t xlate = LoadShared(s.xlate);
  int16_t out = (xlate >= 0 && xlate <= 15) ? xlate : src;
  if (m.configMode == kConfigBase && src == 15) out = kPercussionChannel;
  const auto newStatus = static_cast<int16_t>(type | out);
  const int shown = out + 1;

  switch (type) {
    case 0x80:
    case 0x90: {
      // A note shifted off the keyboard is neither sent nor counted; its
      // note-off gets the same shift and is dropped alike.
      const int key = d1 + shift;
      if (!isDataByte(key)) return;
      const int16_t velocity = scaledVelocity(d2, m.masterVolume, m.absVolume, LoadShared(s.volume), false);
      putMidiMessage(newStatus, static_cast<int16_t>(key), velocity);
      TrackNote(static_cast<uint8_t>(newStatus), static_cast<int16_t>(key), velocity);
      return;
    }
    case 0xA0: {
      const int key = d1 + shift;
      if (!isDataByte(key)) return;
      const int16_t pressure = scaledVelocity(d2, m.masterVolume, m.absVolume, LoadShared(s.volume), true);
      putMidiMessage(newStatus, static_cast<int16_t>(key), pressure);
      debugLine(chunk, "chan:%02d Aftertouch note - %d, %d", shown, key, pressure);
      return;
    }
    case 0xB0:
      putMidiMessage(newStatus, d1, d2);
      debugLine(chunk, "chan:%02d Controller %d, value %d", shown, d1, d2);
      return;
    case 0xC0: {
      // An override without a program to give leaves the file's own program.
      const int16_t voice = LoadShared(s.voice);
      const int16_t program = (LoadShared(s.override) != 0 && isDataByte(voice)) ? voice : d1;
      putMidiMessage(newStatus, program, d2);
      debugLine(chunk, "chan:%02d Program Change - %d", shown, program);
      return;
    }
    case 0xD0:
      putMidiMessage(newStatus, d1, d2);
      debugLine(chunk, "chan:%02d Channel Aftertouch - %d", shown, d1);
      return;
    case 0xE0:
      putMidiMessage(newStatus, d1, d2);
      debugLine(chunk, "chan:%02d Pitch Bend - %d", shown, d1);
      return;
    default:
      return;
  }
}

}  // namespace tonekit
