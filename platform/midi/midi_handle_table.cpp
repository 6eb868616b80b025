#include "platform/midi/midi_handle_table.h"

namespace vellato::midi {

MidiHandleTable& MidiHandleTable::instance() {
  static MidiHandleTable table;
  return table;
}

MidiHandleTable::Slot* MidiHandleTable::slotOf(HMIDIOUT handle) {
  return const_cast<Slot*>(static_cast<const MidiHandleTable*>(this)->slotOf(handle));
}

const MidiHandleTable::Slot* MidiHandleTable::slotOf(HMIDIOUT handle) const {
  if (handle == 0) return nullptr;
  for (const Slot& slot : slots_) {
    if (slot.handle == handle) return &slot;
  }
  return nullptr;
}

HMIDIOUT MidiHandleTable::reserve(MidiOutDevice* device) {
  std::lock_guard<std::mutex> lock(mutex_);
  Slot* free = nullptr;
  for (Slot& slot : slots_) {
    if (slot.handle != 0 && slot.device == device) return 0;
    if (slot.handle == 0 && free == nullptr) free = &slot;
  }
  if (free == nullptr) return 0;
  HMIDIOUT handle = handles_.next([this](uint16_t id) { return slotOf(id) != nullptr; });
  if (handle != 0) *free = Slot{handle, device, false, false};
  return handle;
}

void MidiHandleTable::confirm(HMIDIOUT handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Slot* slot = slotOf(handle)) slot->usable = true;
}

void MidiHandleTable::cancel(HMIDIOUT handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Slot* slot = slotOf(handle)) *slot = Slot{};
}

MidiOutDevice* MidiHandleTable::find(HMIDIOUT handle) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Slot* slot = slotOf(handle);
  return slot != nullptr && slot->usable ? slot->device : nullptr;
}

MidiOutDevice* MidiHandleTable::remove(HMIDIOUT handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  Slot* slot = slotOf(handle);
  if (slot == nullptr || !slot->usable) return nullptr;
  MidiOutDevice* device = slot->device;
  *slot = Slot{};
  return device;
}

bool MidiHandleTable::isOpen(const MidiOutDevice* device) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Slot& slot : slots_) {
    if (slot.handle != 0 && slot.device == device) return true;
  }
  return false;
}

MidiOutDevice* MidiHandleTable::mappedDevice() const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Slot& slot : slots_) {
    if (slot.usable && slot.mapped) return slot.device;
  }
  return nullptr;
}

void MidiHandleTable::setMapped(HMIDIOUT handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Slot* slot = slotOf(handle)) slot->mapped = true;
}

}  // namespace vellato::midi
