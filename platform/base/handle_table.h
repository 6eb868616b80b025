// Objects named by 16-bit handles (windows, MIDI outputs, files) in a table
// of fixed size. A handle is never 0 (0 means "none" to every caller). Slots
// are handed out in turn, and a slot that is used again comes back under a
// new handle while the handle range allows, so a stale handle fails instead
// of naming a newer object. Not thread-safe, but for contains(): the owner
// guards the table.
//
// The slots are made as they are first handed out, so a big table (the
// windows') costs a process only the slots it has used: the rest of its
// memory is never touched.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace vellato::base {

template <typename T, std::size_t Capacity, uint16_t MaxHandle = 0xFFFF>
class HandleTable {
  static_assert(Capacity >= 1 && Capacity <= MaxHandle);

 public:
  HandleTable() = default;
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;
  ~HandleTable() {
    const std::size_t made = made_.load(std::memory_order_relaxed);
    for (std::size_t i = 0; i < made; ++i) slots_[i].~Slot();
  }

  // The value under a new handle; 0 when every slot is in use.
  uint16_t add(T value) {
    for (std::size_t tries = 0; tries < Capacity; ++tries) {
      const std::size_t index = next_;
      next_ = (next_ + 1) % Capacity;
      Slot& slot = slotAt(index);
      if (slot.handle.load(std::memory_order_relaxed) != 0) continue;
      slot.value = std::move(value);
      const auto handle = static_cast<uint16_t>(slot.generation * Capacity + index + 1);
      slot.handle.store(handle, std::memory_order_release);
      return handle;
    }
    return 0;
  }

  // nullptr for 0, a stale handle or one never given.
  T* find(uint16_t handle) {
    Slot* slot = slotOf(handle);
    return slot != nullptr ? &slot->value : nullptr;
  }
  const T* find(uint16_t handle) const { return const_cast<HandleTable*>(this)->find(handle); }

  // From any thread, without the owner's guard.
  bool contains(uint16_t handle) const { return const_cast<HandleTable*>(this)->slotOf(handle) != nullptr; }

  // Frees the handle; false when it names nothing.
  bool remove(uint16_t handle) {
    Slot* slot = slotOf(handle);
    if (slot == nullptr) return false;
    slot->handle.store(0, std::memory_order_release);
    slot->value = T{};
    slot->generation = static_cast<uint16_t>((slot->generation + 1) % kGenerations);
    return true;
  }

  // body(handle, value) for every live entry, in slot order.
  template <typename Body>
  void forEach(Body body) {
    const std::size_t made = made_.load(std::memory_order_relaxed);
    for (std::size_t i = 0; i < made; ++i) {
      Slot& slot = slots_[i];
      const uint16_t handle = slot.handle.load(std::memory_order_relaxed);
      if (handle != 0) body(handle, slot.value);
    }
  }

 private:
  // Handle h lives in slot (h - 1) % Capacity; the generation is (h - 1) / Capacity.
  static constexpr std::size_t kGenerations = MaxHandle / Capacity;

  struct Slot {
    std::atomic<uint16_t> handle{0};  // 0: free
    uint16_t generation = 0;          // below kGenerations
    T value{};
  };

  Slot* slotOf(uint16_t handle) {
    if (handle == 0 || handle > kGenerations * Capacity) return nullptr;
    const std::size_t index = (handle - 1u) % Capacity;
    // A slot not made yet holds nothing.
    if (index >= made_.load(std::memory_order_acquire)) return nullptr;
    Slot& slot = slots_[index];
    return slot.handle.load(std::memory_order_acquire) == handle ? &slot : nullptr;
  }

  // Slots are handed out in turn, so the slot at `index` is made at the latest
  // when the turn first reaches it: the made ones are always 0 .. made_ - 1.
  Slot& slotAt(std::size_t index) {
    const std::size_t made = made_.load(std::memory_order_relaxed);
    if (index == made) {
      new (&slots_[index]) Slot();
      made_.store(made + 1, std::memory_order_release);
    }
    return slots_[index];
  }

  // Raw room for every slot: memory the process never writes stays untouched.
  struct RoomDeleter {
    void operator()(Slot* room) const { std::allocator<Slot>().deallocate(room, Capacity); }
  };
  std::unique_ptr<Slot[], RoomDeleter> room_{std::allocator<Slot>().allocate(Capacity)};
  Slot* const slots_ = room_.get();
  std::atomic<std::size_t> made_{0};
  std::size_t next_ = 0;
};

}  // namespace vellato::base
