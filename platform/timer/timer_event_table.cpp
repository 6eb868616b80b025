#include "platform/timer/timer_event_table.h"

#include <cstdint>
#include <mutex>

namespace vellato::timer {
namespace {

// Hands out 16-bit identifiers: never 0 (which means "none" to every caller),
// and never one still in use, so a stale identifier does not name a newer
// event until the sequence has wrapped.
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

// One sequence for every engine, so an identifier left over from the engine
// that was switched away from never names an event of the other.
template <typename InUse>
UINT nextId(InUse inUse) {
  static std::mutex mutex;
  static IdSequence sequence;
  std::lock_guard<std::mutex> lock(mutex);
  return sequence.next(inUse);
}

}  // namespace

UINT TimerEventTable::arm(uint64_t deadline, uint64_t period, LPTIMECALLBACK callback, DWORD user) {
  return add(Event{0, callback, user, deadline, period, 0, period == 0 ? Kind::OneShot : Kind::Periodic});
}

UINT TimerEventTable::armWake(uint64_t deadline, LPTIMECALLBACK callback, DWORD user) {
  return add(Event{0, callback, user, deadline, 0, 0, Kind::Wake});
}

bool TimerEventTable::moveWake(UINT id, uint64_t deadline) {
  if (id == 0) return false;
  for (Event& e : events_) {
    if (e.id == id && e.kind == Kind::Wake) {
      e.deadline = deadline;
      // A moved event queues behind those already due at the same time.
      e.armOrder = armCount_++;
      return true;
    }
  }
  return false;
}

UINT TimerEventTable::add(Event event) {
  Event* free = nullptr;
  for (Event& e : events_) {
    if (e.id == 0) {
      free = &e;
      break;
    }
  }
  if (free == nullptr) return 0;
  UINT id = nextId([this](UINT candidate) { return holds(candidate); });
  if (id == 0) return 0;
  event.id = id;
  event.armOrder = armCount_++;
  *free = event;
  return id;
}

bool TimerEventTable::holds(UINT id) const {
  for (const Event& e : events_) {
    if (e.id == id) return true;
  }
  return false;
}

bool TimerEventTable::kill(UINT id) {
  if (id == 0) return false;
  for (Event& e : events_) {
    if (e.id == id) {
      e = Event{};
      return true;
    }
  }
  return false;
}

void TimerEventTable::clear() { events_.fill(Event{}); }

const TimerEventTable::Event* TimerEventTable::earliest() const {
  const Event* best = nullptr;
  for (const Event& e : events_) {
    if (e.id == 0 || e.deadline == kParked) continue;
    if (best == nullptr || e.deadline < best->deadline ||
        (e.deadline == best->deadline && e.armOrder < best->armOrder)) {
      best = &e;
    }
  }
  return best;
}

TimerEventTable::Event* TimerEventTable::earliest() {
  return const_cast<Event*>(static_cast<const TimerEventTable*>(this)->earliest());
}

bool TimerEventTable::nextDeadline(uint64_t& deadline) const {
  const Event* e = earliest();
  if (e == nullptr) return false;
  deadline = e->deadline;
  return true;
}

bool TimerEventTable::takeDue(uint64_t now, DueCall& call) {
  Event* e = earliest();
  if (e == nullptr || e->deadline > now) return false;
  call = DueCall{e->id, e->callback, e->user, e->deadline};
  switch (e->kind) {
    case Kind::OneShot:
      *e = Event{};
      break;
    case Kind::Periodic:
      e->deadline += e->period;
      break;
    case Kind::Wake:
      e->deadline = kParked;
      break;
  }
  return true;
}

}  // namespace vellato::timer
