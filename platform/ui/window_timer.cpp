// Window timers over the multimedia timer: its callback, on the timer thread,
// only posts, and at most one WM_TIMER of a timer waits in the queue.
#include <array>
#include <atomic>

#include "platform/base/guarded.h"
#include "platform/timer/mmtimer.h"
#include "platform/ui/window.h"
#include "platform/ui/window_object.h"

namespace vellato::platform {
namespace {

constexpr size_t kTimers = 16;

// One slot per running timer. `owner` packs the window, the ID and the
// slot's generation, so the timer thread reads all three at once; a
// callback of an earlier generation (a kill's last run) finds another.
struct WindowTimer {
  std::atomic<uint64_t> owner{0};  // 0: free
  std::atomic<bool> waiting{false};
  UINT event = 0;  // program's thread
  uint32_t generation = 0;
};
std::array<WindowTimer, kTimers> timers;

uint64_t pack(uint32_t generation, HWND hwnd, UINT id) {
  return (uint64_t{generation} << 32) | (uint64_t{hwnd} << 16) | id;
}
HWND windowOf(uint64_t owner) { return static_cast<HWND>((owner >> 16) & 0xFFFF); }
UINT idOf(uint64_t owner) { return static_cast<UINT>(owner & 0xFFFF); }

// The timer thread: allocation-free, one post at most per timer waiting.
void tick(UINT, UINT, DWORD user, DWORD, DWORD) {
  const size_t slot = user & 0xFF;
  if (slot >= kTimers) return;
  WindowTimer& t = timers[slot];
  const uint64_t owner = t.owner.load(std::memory_order_acquire);
  if (owner == 0 || (owner >> 32) != (user >> 8)) return;
  if (t.waiting.exchange(true, std::memory_order_acq_rel)) return;
  if (!PostMessage(windowOf(owner), WM_TIMER, idOf(owner), 0)) t.waiting.store(false, std::memory_order_release);
}

WindowTimer* find(HWND hwnd, UINT id) {
  for (WindowTimer& t : timers) {
    const uint64_t owner = t.owner.load(std::memory_order_relaxed);
    if (owner != 0 && windowOf(owner) == hwnd && idOf(owner) == id) return &t;
  }
  return nullptr;
}

void stop(WindowTimer& t) {
  timeKillEvent(t.event);
  t.owner.store(0, std::memory_order_release);
  t.waiting.store(false, std::memory_order_release);
  t.event = 0;
}

}  // namespace

void windowTimerMessageTaken(const MSG& msg) {
  if (msg.message != WM_TIMER) return;
  if (WindowTimer* t = find(msg.hwnd, msg.wParam)) t->waiting.store(false, std::memory_order_release);
}

void killWindowTimers(HWND hwnd) {
  for (WindowTimer& t : timers) {
    const uint64_t owner = t.owner.load(std::memory_order_relaxed);
    if (owner != 0 && windowOf(owner) == hwnd) stop(t);
  }
}

}  // namespace vellato::platform

using namespace vellato::platform;

UINT SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC) {
  return vellato::base::guarded(UINT{0}, [&]() -> UINT {
    if (!onProgramThread() || findWindow(hwnd) == nullptr || elapse == 0) return 0;
    if (WindowTimer* running = find(hwnd, id)) stop(*running);
    for (size_t slot = 0; slot < timers.size(); ++slot) {
      WindowTimer& t = timers[slot];
      if (t.owner.load(std::memory_order_relaxed) != 0) continue;
      t.generation = (t.generation + 1) & 0xFFFFFF;
      t.waiting.store(false, std::memory_order_relaxed);
      t.owner.store(pack(t.generation, hwnd, id), std::memory_order_release);
      t.event = timeSetEvent(elapse, 0, tick, static_cast<DWORD>(slot | (t.generation << 8)), TIME_PERIODIC);
      if (t.event == 0) {
        t.owner.store(0, std::memory_order_release);
        return 0;
      }
      return id;
    }
    return 0;
  });
}

BOOL KillTimer(HWND hwnd, UINT id) {
  return vellato::base::guarded(FALSE, [&]() -> BOOL {
    if (!onProgramThread()) return FALSE;
    WindowTimer* t = find(hwnd, id);
    if (t == nullptr) return FALSE;
    stop(*t);
    return TRUE;
  });
}
