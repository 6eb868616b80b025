/*
 * Holds the process-wide table of MIDI output handles, each entry a device with usable and mapped
 * flags, all behind one mutex. An open reserves a handle, then confirms it once the device opened
 * or cancels it. find, remove, mappedDevice and the lost and dropped totals see confirmed entries
 * only.
 */
#include "platform/midi/midi_handle_table.h"

namespace vellato::midi {

MidiHandleTable& MidiHandleTable::instance() {
  static MidiHandleTable table;
  return table;
}

HMIDIOUT MidiHandleTable::reserve(MidiOutDevice* device) {
  std::lock_guard<std::mutex> lock(mutex_);
  bool taken = false;
  // Reserved, unconfirmed entries count too, so a second open of a device fails while the first is
  // still opening.
  handles_.forEach([&](uint16_t, const Entry& e) { taken = taken || e.device == device; });
  return taken ? 0 : handles_.add(Entry{device, false, false});
}

void MidiHandleTable::confirm(HMIDIOUT handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  // An unknown handle is ignored.
  if (Entry* e = handles_.find(handle)) e->usable = true;
}

void MidiHandleTable::cancel(HMIDIOUT handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  handles_.remove(handle);
}

MidiOutDevice* MidiHandleTable::find(HMIDIOUT handle) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Entry* e = handles_.find(handle);
  return e != nullptr && e->usable ? e->device : nullptr;
}

MidiOutDevice* MidiHandleTable::remove(HMIDIOUT handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  const Entry* e = handles_.find(handle);
  // A handle reserved but not confirmed is left alone; cancel is what drops it.
  if (e == nullptr || !e->usable) return nullptr;
  MidiOutDevice* device = e->device;
  handles_.remove(handle);
  return device;
}

bool MidiHandleTable::isOpen(const MidiOutDevice* device) const {
  std::lock_guard<std::mutex> lock(mutex_);
  bool open = false;
  // Reserved entries count as open as well.
  handles_.forEach([&](uint16_t, const Entry& e) { open = open || e.device == device; });
  return open;
}

MidiOutDevice* MidiHandleTable::mappedDevice() const {
  std::lock_guard<std::mutex> lock(mutex_);
  MidiOutDevice* mapped = nullptr;
  handles_.forEach([&](uint16_t, const Entry& e) {
    // When several entries are mapped, the last one forEach visits is returned.
    if (e.usable && e.mapped) mapped = e.device;
  });
  return mapped;
}

void MidiHandleTable::setMapped(HMIDIOUT handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Entry* e = handles_.find(handle)) e->mapped = true;
}

bool MidiHandleTable::anyLost() const {
  std::lock_guard<std::mutex> lock(mutex_);
  bool lost = false;
  // Only confirmed entries are asked, so a device still opening is never reported lost.
  handles_.forEach([&](uint16_t, const Entry& e) { lost = lost || (e.usable && e.device->lost()); });
  return lost;
}

DWORD MidiHandleTable::droppedMessages() const {
  std::lock_guard<std::mutex> lock(mutex_);
  DWORD dropped = 0;
  handles_.forEach([&](uint16_t, const Entry& e) {
    // Sums each confirmed device's count; DWORD addition wraps on overflow.
    if (e.usable) dropped += e.device->dropped();
  });
  return dropped;
}

}  // namespace vellato::midi
