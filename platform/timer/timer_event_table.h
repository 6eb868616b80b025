// The armed events of one timer engine, in a fixed table so the timer thread
// never allocates. Deadlines are microseconds on the engine's own clock. Not
// thread-safe: each engine guards its table with its own mutex.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/timer/mmtimer.h"

namespace vellato::timer {

// A callback that the engine has committed to run.
struct DueCall {
  UINT id = 0;
  LPTIMECALLBACK callback = nullptr;
  DWORD user = 0;
  uint64_t deadline = 0;
};

class TimerEventTable {
 public:
  // Invariant: at most kCapacity events are armed; a slot with id 0 is free.
  static constexpr std::size_t kCapacity = 32;
  // The deadline of a wake event that waits to be moved: never due.
  static constexpr uint64_t kParked = UINT64_MAX;

  // Returns the new event's identifier, 0 when the table is full. period 0 = one-shot.
  UINT arm(uint64_t deadline, uint64_t period, LPTIMECALLBACK callback, DWORD user);
  // A wake event: runs once at each deadline it is moved to, then parks
  // (kParked) until the next move; it stays in the table until killed.
  UINT armWake(uint64_t deadline, LPTIMECALLBACK callback, DWORD user);
  // False when `id` is no wake event of this table.
  bool moveWake(UINT id, uint64_t deadline);
  bool kill(UINT id);
  void clear();
  bool holds(UINT id) const;
  // The earliest deadline; false when nothing is armed (parked wake events
  // have none).
  bool nextDeadline(uint64_t& deadline) const;
  // Takes the event that is due first at or before now (equal deadlines in the
  // order the events were armed or moved): a one-shot event leaves the table, a
  // periodic one moves on by exactly one period, so late runs catch up one by
  // one, and a wake event parks.
  bool takeDue(uint64_t now, DueCall& call);

 private:
  enum class Kind { OneShot, Periodic, Wake };
  struct Event {
    UINT id = 0;
    LPTIMECALLBACK callback = nullptr;
    DWORD user = 0;
    uint64_t deadline = 0;
    uint64_t period = 0;
    uint64_t armOrder = 0;
    Kind kind = Kind::OneShot;
  };
  UINT add(Event event);
  Event* earliest();
  const Event* earliest() const;

  std::array<Event, kCapacity> events_{};
  uint64_t armCount_ = 0;
};

}  // namespace vellato::timer
