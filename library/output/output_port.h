// The one MIDI output port (exports _OpenMidi to _SetMidiVolume): a device
// opened by number, reopened on demand when a message is sent on the closed port.
#pragma once
#include <stdint.h>

namespace tonekit {

// Packs three bytes (status in the low byte) into the platform's short message.
constexpr uint32_t packShortMessage(int16_t status, int16_t data1, int16_t data2) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(status))) |
         (static_cast<uint32_t>(static_cast<uint8_t>(data1)) << 8) |
         (static_cast<uint32_t>(static_cast<uint8_t>(data2)) << 16);
}

// _PutMidiMessage for a caller that already holds the library lock (the
// renderer and the note map send once per event and skip the re-lock).
int16_t putMidiMessage(int16_t status, int16_t data1, int16_t data2);

}  // namespace tonekit
