// SCROLLBAR control: a range and a position that only the program moves; a
// gesture on it sends WM_HSCROLL or WM_VSCROLL (SBS_VERT) to the parent with
// the code in wParam, the thumb position in lParam's low word and the scroll
// bar's handle in its high word. With the focus it answers the keys as the
// mouse answers its parts: Up or Left a line up, Down or Right a line down
// (repeating while held), Page Up and Down, Home and End; letting the key go
// ends the gesture.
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

void notifyScroll(HWND hwnd, const Window& w, WPARAM code, int16_t position) {
  const UINT notification = (w.style() & SBS_VERT) != 0 ? WM_VSCROLL : WM_HSCROLL;
  SendMessage(GetParent(hwnd), notification, code, MAKELPARAM(position, hwnd));
}

int keyCode(WPARAM key) {
  switch (key) {
    case VK_UP:
    case VK_LEFT:
      return SB_LINEUP;
    case VK_DOWN:
    case VK_RIGHT:
      return SB_LINEDOWN;
    case VK_PRIOR:
      return SB_PAGEUP;
    case VK_NEXT:
      return SB_PAGEDOWN;
    case VK_HOME:
      return SB_TOP;
    case VK_END:
      return SB_BOTTOM;
    default:
      return -1;
  }
}

}  // namespace

LRESULT scrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = findWindow(hwnd);
  if (w == nullptr) return 0;
  switch (msg) {
    case kInputScroll: {
      const bool thumb = wParam == SB_THUMBTRACK || wParam == SB_THUMBPOSITION;
      notifyScroll(hwnd, *w, wParam, static_cast<int16_t>(thumb ? lParam : 0));
      return 0;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_KEYDOWN: {
      const int code = keyCode(wParam);
      if (code < 0) break;
      w->heldKey = static_cast<WORD>(wParam);
      notifyScroll(hwnd, *w, static_cast<WPARAM>(code), 0);
      return 0;
    }
    case WM_KEYUP:
      // Only a key this bar saw go down ends a gesture.
      if (wParam != w->heldKey || wParam == 0) break;
      w->heldKey = 0;
      notifyScroll(hwnd, *w, SB_ENDSCROLL, 0);
      return 0;
    default:
      break;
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
