#include "platform/timer/due_time.h"

#include "platform/timer/timer_engine.h"

namespace vellato::timer {
namespace {

// The deadline of the callback running on this thread; kNone outside one.
constexpr uint64_t kNone = UINT64_MAX;
thread_local uint64_t runningDeadline = kNone;

}  // namespace

uint64_t dueTimeNanoseconds() {
  const uint64_t micros = runningDeadline != kNone ? runningDeadline : currentTimerEngine().nowMicroseconds();
  return micros * 1000u;
}

void runDueCall(const DueCall& call) {
  // A virtual advance never nests, but a callback may run one that is ignored:
  // the outer deadline comes back afterwards either way.
  const uint64_t outer = runningDeadline;
  runningDeadline = call.deadline;
  call.callback(call.id, 0, call.user, 0, 0);
  runningDeadline = outer;
}

}  // namespace vellato::timer
