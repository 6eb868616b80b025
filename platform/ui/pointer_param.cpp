// Addresses do not fit a 32-bit lParam, so they travel as tokens into a ring
// of recent addresses. A token carries its sequence number, so a stale one
// resolves to nullptr instead of another address.
#include <array>
#include <mutex>

#include "platform/base/guarded.h"
#include "platform/ui/window.h"

namespace {

constexpr uint32_t kSlots = 4096;
constexpr uint32_t kTokenMark = 0x40000000u;  // tokens are positive and never 0
constexpr uint32_t kSequenceMask = 0x3FFFFFFFu;

struct Slot {
  uint32_t sequence = 0;
  const void* pointer = nullptr;
};

struct PointerRing {
  std::mutex mutex;
  std::array<Slot, kSlots> slots{};
  uint32_t next = 0;  // sequence of the next token, within kSequenceMask
};

PointerRing& ring() {
  static PointerRing r;
  return r;
}

}  // namespace

LPARAM PointerParam(const void* pointer) {
  return vellato::base::guarded(0, [&]() -> LPARAM {
    if (pointer == nullptr) return 0;
    PointerRing& r = ring();
    std::lock_guard lock(r.mutex);
    const uint32_t sequence = r.next;
    r.next = (r.next + 1) & kSequenceMask;
    r.slots[sequence % kSlots] = Slot{sequence, pointer};
    return static_cast<LPARAM>(kTokenMark | sequence);
  });
}

void* ParamPointer(LPARAM lParam) {
  return vellato::base::guarded(nullptr, [&]() -> void* {
    const auto token = static_cast<uint32_t>(lParam);
    if ((token & ~kSequenceMask) != kTokenMark) return nullptr;
    const uint32_t sequence = token & kSequenceMask;
    PointerRing& r = ring();
    std::lock_guard lock(r.mutex);
    const Slot& slot = r.slots[sequence % kSlots];
    return slot.sequence == sequence ? const_cast<void*>(slot.pointer) : nullptr;
  });
}
