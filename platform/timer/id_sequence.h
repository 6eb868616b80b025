// Hands out 16-bit identifiers: never 0 (which means "none" to every caller),
// and never one that the owner still has in use, so a stale identifier does
// not name a newer object until the sequence has wrapped.
#pragma once
#include <cstdint>

namespace vellato {

class IdSequence {
 public:
  // inUse(id) tells whether the owner still holds id; returns 0 when all are taken.
  template <typename InUse>
  uint16_t next(InUse inUse) {
    for (uint32_t tries = 0; tries < 0xFFFFu; ++tries) {
      last_ = static_cast<uint16_t>(last_ == 0xFFFFu ? 1u : last_ + 1u);
      if (!inUse(last_)) return last_;
    }
    return 0;
  }

 private:
  uint16_t last_ = 0;
};

}  // namespace vellato
