// Open MIDI output handles. A device has at most one handle; a handle is
// reserved while its device opens (outside the lock, since the synthesizer's
// first open loads a SoundFont) and becomes usable only once the open worked.
#pragma once
#include <mutex>

#include "platform/base/handle_table.h"
#include "platform/midi/midi_out_device.h"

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
  // Whether some open device has lost its connection; what they have dropped.
  bool anyLost() const;
  DWORD droppedMessages() const;

 private:
  struct Entry {
    MidiOutDevice* device = nullptr;
    bool usable = false;
    bool mapped = false;
  };
  // Invariant: at most one handle per device.
  static constexpr std::size_t kCapacity = 16;

  mutable std::mutex mutex_;
  mutable base::HandleTable<Entry, kCapacity> handles_;
};

}  // namespace vellato::midi
