// SCROLLBAR control: a range and a position that only the program moves; a
// gesture on it sends WM_HSCROLL or WM_VSCROLL (SBS_VERT) to the parent with
// the code in wParam, the thumb position in lParam's low word and the scroll
// bar's handle in its high word.
#include <algorithm>

#include "platform/base/guarded.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_object.h"

namespace vellato::platform {
namespace {

Window* scrollBar(HWND hwnd, int16_t bar) {
  Window* w = findWindow(hwnd);
  return w != nullptr && bar == SB_CTL && w->kind() == ControlKind::ScrollBar ? w : nullptr;
}

}  // namespace

LRESULT scrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const Window* w = findWindow(hwnd);
  if (w == nullptr) return 0;
  if (msg == kInputScroll) {
    const UINT notification = (w->style() & SBS_VERT) != 0 ? WM_VSCROLL : WM_HSCROLL;
    const bool thumb = wParam == SB_THUMBTRACK || wParam == SB_THUMBPOSITION;
    const auto pos = static_cast<int16_t>(thumb ? lParam : 0);
    SendMessage(GetParent(hwnd), notification, wParam, MAKELPARAM(pos, hwnd));
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace vellato::platform

using namespace vellato::platform;

int16_t SetScrollPos(HWND hwnd, int16_t bar, int16_t pos, BOOL) {
  return vellato::base::guarded(0, [&]() -> int16_t {
    Window* w = scrollBar(hwnd, bar);
    if (w == nullptr) return 0;
    const int16_t old = w->scrollPos();
    const int16_t clamped = std::clamp(pos, w->scrollMin(), w->scrollMax());
    if (clamped != old) {
    w->state().scrollPos = clamped;
    notifyChange(*w, WindowChange::Scroll);
    }
    return old;
  });
}

int16_t GetScrollPos(HWND hwnd, int16_t bar) {
  return vellato::base::guarded(0, [&]() -> int16_t {
    const Window* w = scrollBar(hwnd, bar);
    return w != nullptr ? w->scrollPos() : 0;
  });
}

void SetScrollRange(HWND hwnd, int16_t bar, int16_t minPos, int16_t maxPos, BOOL) {
  vellato::base::guarded([&] {
    Window* w = scrollBar(hwnd, bar);
    if (w == nullptr) return;
    if (maxPos < minPos) std::swap(minPos, maxPos);
    w->state().scrollMin = minPos;
    w->state().scrollMax = maxPos;
    w->state().scrollPos = std::clamp(w->scrollPos(), minPos, maxPos);
    notifyChange(*w, WindowChange::Scroll);
  });
}

void GetScrollRange(HWND hwnd, int16_t bar, int16_t* minPos, int16_t* maxPos) {
  vellato::base::guarded([&] {
    const Window* w = scrollBar(hwnd, bar);
    if (minPos != nullptr) *minPos = w != nullptr ? w->scrollMin() : 0;
    if (maxPos != nullptr) *maxPos = w != nullptr ? w->scrollMax() : 0;
  });
}
