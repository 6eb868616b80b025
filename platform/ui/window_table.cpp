// The window table. Windows live in the platform's handle table, whose
// handles are handed out in turn, so a destroyed window's handle is not
// reused soon, which keeps stale handles failing instead of reaching a new
// window.
#include <memory>
#include <vector>

#include "platform/base/handle_table.h"
#include "platform/ui/window_object.h"

namespace vellato::platform {
namespace {

struct Windows {
  base::HandleTable<std::unique_ptr<Window>, 0xFFFF> table;
  std::vector<HWND> order;  // creation order of live windows
};

Windows& windows() {
  static Windows* w = new Windows();  // never freed: posts may race with exit
  return *w;
}

}  // namespace

Window* findWindow(HWND hwnd) {
  std::unique_ptr<Window>* w = windows().table.find(hwnd);
  return w != nullptr ? w->get() : nullptr;
}

bool isLiveWindow(HWND hwnd) { return windows().table.contains(hwnd); }

Window* allocateWindow() {
  Windows& w = windows();
  auto window = std::make_unique<Window>();
  Window* made = window.get();
  const HWND h = w.table.add(std::move(window));
  if (h == 0) return nullptr;
  made->state().handle = h;
  w.order.push_back(h);
  return made;
}

void releaseWindow(HWND hwnd) {
  Windows& w = windows();
  if (!w.table.remove(hwnd)) return;
  std::erase(w.order, hwnd);
}

std::vector<HWND> liveWindows() { return windows().order; }

}  // namespace vellato::platform
