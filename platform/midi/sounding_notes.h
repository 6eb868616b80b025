// Which notes a device is sounding, per channel, so that a reset can release
// exactly those with note-offs (some instruments ignore "all notes off").
#pragma once
#include <bitset>
#include <cstdint>

#include "platform/midi/short_message.h"

namespace vellato::midi {

class SoundingNotes {
 public:
  void track(const ShortMessage& message) {
    if (message.kind() != 0x90 && message.kind() != 0x80) return;
    bool on = message.kind() == 0x90 && (message.data2 & 0x7F) != 0;
    notes_.set(index(message.channel(), message.data1), on);
  }
  bool sounding(uint8_t channel, uint8_t key) const { return notes_.test(index(channel, key)); }
  void clear() { notes_.reset(); }

 private:
  static std::size_t index(uint8_t channel, uint8_t key) {
    return std::size_t{channel} * 128u + (key & 0x7Fu);
  }
  std::bitset<16 * 128> notes_;
};

}  // namespace vellato::midi
