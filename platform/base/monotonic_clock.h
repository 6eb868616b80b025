// The platform's one clock for waits and times: CLOCK_MONOTONIC, which
// std::chrono::steady_clock and sd-bus's timeouts also follow. Safe on the
// timer thread: no allocation, no lock.
#pragma once
#include <time.h>

#include <cstdint>

namespace vellato::base {

inline uint64_t monotonicMicroseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

inline int64_t monotonicMilliseconds() { return static_cast<int64_t>(monotonicMicroseconds() / 1000u); }

}  // namespace vellato::base
