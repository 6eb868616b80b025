// Which notes a port is sounding, per channel, so that a reset can release
// exactly those with note-offs (some instruments ignore "all notes off").
#pragma once
#include <bitset>
#include <cstddef>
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

  // Hands send(bytes) the messages that silence the port: a note-off for
  // every sounding note, then sustain off and all notes off on every
  // channel; then forgets the notes.
  template <typename Send>
  void release(Send&& send) {
    for (uint8_t channel = 0; channel < 16; ++channel) {
      for (uint8_t key = 0; key < 128; ++key) {
        if (!sounding(channel, key)) continue;
        const unsigned char off[3] = {static_cast<unsigned char>(0x80 | channel), key, 0};
        send(off);
      }
      const unsigned char sustainOff[3] = {static_cast<unsigned char>(0xB0 | channel), 64, 0};
      const unsigned char allNotesOff[3] = {static_cast<unsigned char>(0xB0 | channel), 123, 0};
      send(sustainOff);
      send(allNotesOff);
    }
    clear();
  }

 private:
  static std::size_t index(uint8_t channel, uint8_t key) { return std::size_t{channel} * 128u + (key & 0x7Fu); }
  std::bitset<16 * 128> notes_;
};

}  // namespace vellato::midi
