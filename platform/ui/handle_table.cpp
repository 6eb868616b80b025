// Windows live in a table indexed by their 16-bit handle. Handles are handed
// out round-robin so a destroyed window's handle is not reused soon, which
// keeps stale handles failing instead of reaching a new window.
#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "platform/ui/window_object.h"

namespace vellato::platform {
namespace {

constexpr size_t kHandleCount = 0x10000;

struct HandleTable {
  std::array<std::unique_ptr<Window>, kHandleCount> windows;
  // Mirrors windows[h] != nullptr for PostMessage on other threads.
  std::array<std::atomic<bool>, kHandleCount> live{};
  std::vector<HWND> order;  // creation order of live windows
  uint32_t next = 1;        // next handle to try; never 0
};

HandleTable& table() {
  static HandleTable* t = new HandleTable();  // never freed: posts may race with exit
  return *t;
}

}  // namespace

Window* findWindow(HWND hwnd) {
  if (hwnd == 0) return nullptr;
  return table().windows[hwnd].get();
}

bool isLiveWindow(HWND hwnd) { return hwnd != 0 && table().live[hwnd].load(std::memory_order_acquire); }

Window* allocateWindow() {
  HandleTable& t = table();
  for (uint32_t tries = 0; tries < kHandleCount - 1; ++tries) {
    const HWND h = static_cast<HWND>(t.next);
    t.next = t.next == kHandleCount - 1 ? 1 : t.next + 1;
    if (!t.windows[h]) {
      t.windows[h] = std::make_unique<Window>();
      t.windows[h]->handle_ = h;
      t.order.push_back(h);
      t.live[h].store(true, std::memory_order_release);
      return t.windows[h].get();
    }
  }
  return nullptr;
}

void releaseWindow(HWND hwnd) {
  HandleTable& t = table();
  if (hwnd == 0 || !t.windows[hwnd]) return;
  t.live[hwnd].store(false, std::memory_order_release);
  t.windows[hwnd].reset();
  std::erase(t.order, hwnd);
}

std::vector<HWND> liveWindows() { return table().order; }

}  // namespace vellato::platform
