#include "platform/timer/due_time.h"

#include "platform/timer/timer_engine.h"

namespace vellato::timer {
namespace {

// The deadline of the callback running on this thread; kNone outside one.
constexpr uint64_t kNone = UINT64_MAX;
thread_local uint64_t runningDeadline = kNone;
// Invariant: empty outside a run. Every action asked for is one of these few.
constexpr int kMostActions = 4;
thread_local void (*afterRun[kMostActions])() = {};

}  // namespace

uint64_t dueTimeNanoseconds() {
  const uint64_t micros = runningDeadline != kNone ? runningDeadline : currentTimerEngine().nowMicroseconds();
  return micros * 1000u;
}

void afterThisRun(void (*action)()) {
  if (runningDeadline == kNone) {
    action();
    return;
  }
  for (auto& slot : afterRun) {
    if (slot == action) return;
    if (slot == nullptr) {
      slot = action;
      return;
    }
  }
  action();  // more kinds than the slots: at once, as outside a run
}

void runDueCall(const DueCall& call) {
  // A virtual advance never nests, but a callback may run one that is ignored:
  // the outer run's deadline and actions stay as they were.
  if (runningDeadline != kNone) {
    call.callback(call.id, 0, call.user, 0, 0);
    return;
  }
  runningDeadline = call.deadline;
  call.callback(call.id, 0, call.user, 0, 0);
  runningDeadline = kNone;
  for (auto& slot : afterRun) {
    if (slot == nullptr) break;
    void (*action)() = slot;
    slot = nullptr;
    action();
  }
}

}  // namespace vellato::timer
