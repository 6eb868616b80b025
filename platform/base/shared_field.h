// A 16-bit field of a record that the program writes in place while the
// timer thread reads it: each access is one whole load or store, unordered
// (nothing else travels with it).
#pragma once
#include <stdint.h>
#include <atomic>

namespace vellato::base {

inline int16_t LoadShared(int16_t& field) { return std::atomic_ref<int16_t>(field).load(std::memory_order_relaxed); }

inline void StoreShared(int16_t& field, int16_t value) {
  std::atomic_ref<int16_t>(field).store(value, std::memory_order_relaxed);
}

}  // namespace vellato::base
