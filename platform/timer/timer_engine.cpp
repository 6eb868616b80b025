/*
 * Picks one of two engine singletons with an atomic flag. Switching first empties the real engine
 * and resets the virtual one, and only then flips the flag, so neither engine keeps events from
 * before the switch.
 */
#include "platform/timer/timer_engine.h"

#include <atomic>

#include "platform/timer/real_timer_engine.h"
#include "platform/timer/virtual_timer_engine.h"

namespace vellato::timer {
namespace {

std::atomic<bool> virtualChosen{false};

}  // namespace

TimerEngine& currentTimerEngine() {
  if (virtualChosen.load(std::memory_order_acquire)) return virtualTimerEngine();
  return realTimerEngine();
}

void chooseVirtualTime(bool isVirtual) {
  realTimerEngine().killAll();
  virtualTimerEngine().reset();
  virtualChosen.store(isVirtual, std::memory_order_release);
}

bool isVirtualTime() { return virtualChosen.load(std::memory_order_acquire); }

}  // namespace vellato::timer
