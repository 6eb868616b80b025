// Open MIDI output handles. A device has at most one handle; a handle is
// reserved while its device opens (outside the lock, since the synthesizer's
// first open loads a SoundFont) and becomes usable only once the open worked.
#pragma once
#include <array>
#include <mutex>

#include "platform/midi/midi_out_device.h"
#include "platform/timer/id_sequence.h"

namespace vellato::midi {

class MidiHandleTable {
 public:
  static MidiHandleTable& instance();

  // A new handle for device, 0 when the device already has one or the table is full.
  HMIDIOUT reserve(MidiOutDevice* device);
  void confirm(HMIDIOUT handle);
  void cancel(HMIDIOUT handle);
  // The device of a usable handle, nullptr otherwise.
  MidiOutDevice* find(HMIDIOUT handle) const;
  // Removes a usable handle and returns its device, nullptr when there is none.
  MidiOutDevice* remove(HMIDIOUT handle);
  bool isOpen(const MidiOutDevice* device) const;
  // The device opened through the mapper most recently and still open.
  MidiOutDevice* mappedDevice() const;
  void setMapped(HMIDIOUT handle);

 private:
  struct Slot {
    HMIDIOUT handle = 0;  // 0 = free
    MidiOutDevice* device = nullptr;
    bool usable = false;
    bool mapped = false;
  };
  // Invariant: at most one slot per device; handles are unique and non-zero.
  static constexpr std::size_t kCapacity = 16;
  Slot* slotOf(HMIDIOUT handle);
  const Slot* slotOf(HMIDIOUT handle) const;

  mutable std::mutex mutex_;
  std::array<Slot, kCapacity> slots_{};
  IdSequence handles_;
};

}  // namespace vellato::midi
