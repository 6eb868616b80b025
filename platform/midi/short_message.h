// A MIDI short message as the platform passes it: one 32-bit value, status in
// the low byte, then the two data bytes; the top byte is unused.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/types.h"

namespace vellato::midi {

struct ShortMessage {
  uint8_t status = 0;
  uint8_t data1 = 0;
  uint8_t data2 = 0;

  static ShortMessage unpack(DWORD message) {
    return ShortMessage{static_cast<uint8_t>(message & 0xFFu), static_cast<uint8_t>((message >> 8) & 0xFFu),
                        static_cast<uint8_t>((message >> 16) & 0xFFu)};
  }
  // Bytes on the wire, status included; 0 for what a short message cannot
  // carry (a data byte where the status belongs, or a system-exclusive frame).
  std::size_t length() const {
    if (status < 0x80 || status == 0xF0 || status == 0xF7) return 0;
    if (status < 0xF0) return (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 2 : 3;
    if (status == 0xF2) return 3;
    if (status == 0xF1 || status == 0xF3) return 2;
    return 1;
  }
  uint8_t kind() const { return static_cast<uint8_t>(status & 0xF0); }
  uint8_t channel() const { return static_cast<uint8_t>(status & 0x0F); }
};

}  // namespace vellato::midi
