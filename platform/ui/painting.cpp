/*
 * Turns each window's paint-pending and erase-pending flags into WM_PAINT and erase messages.
 * InvalidateRect, ValidateRect and RedrawWindow set or clear the flags through markWindow, which
 * may walk the child tree; RDW_UPDATENOW then sends WM_PAINT through updateWindow. BeginPaint
 * clears both flags, opens a painting context and sends the erase. EndPaint closes the context and
 * stores what was drawn, notifying the front-end only on a change. The rectangle and region
 * arguments are ignored.
 */
#include "platform/ui/painting.h"

#include <vector>

#include "platform/base/guarded.h"
#include "platform/ui/device_context.h"
#include "platform/ui/window.h"
#include "platform/ui/window_object.h"

namespace vellato::platform {
namespace {

void markWindow(HWND hwnd, UINT flags, bool withChildren) {
  Window* w = findWindow(hwnd);
  if (w == nullptr) return;
  // Both an invalidation and an internal paint ask for WM_PAINT; only an invalidation can add an
  // erase.
  if ((flags & (RDW_INVALIDATE | RDW_INTERNALPAINT)) != 0) w->paintPending = true;
  if ((flags & RDW_ERASE) != 0 && (flags & RDW_INVALIDATE) != 0) w->erasePending = true;
  // Order matters here. RDW_NOERASE drops an erase that RDW_ERASE just set, and RDW_VALIDATE,
  // applied last, clears both flags, so RDW_INVALIDATE | RDW_VALIDATE leaves the window valid.
  if ((flags & RDW_NOERASE) != 0) w->erasePending = false;
  if ((flags & RDW_VALIDATE) != 0) w->paintPending = w->erasePending = false;
  if (!withChildren) return;
  const std::vector<HWND> children = w->children();
  for (HWND child : children) markWindow(child, flags, true);
}

void updateWindow(HWND hwnd, bool withChildren) {
  const Window* w = findWindow(hwnd);
  if (w == nullptr) return;
  if (w->paintPending) SendMessage(hwnd, WM_PAINT, 0, 0);
  // The paint procedure may have destroyed the window, so it is looked up again before its
  // children are visited.
  if (!withChildren || (w = findWindow(hwnd)) == nullptr) return;
  const std::vector<HWND> children = w->children();
  for (HWND child : children) updateWindow(child, true);
}

}  // namespace

DrawnIcon lastDrawnIcon(HWND hwnd) {
  const Window* w = findWindow(hwnd);
  return w != nullptr ? w->drawnIcon : DrawnIcon{};
}

}  // namespace vellato::platform

using namespace vellato::platform;
using vellato::base::guarded;

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  return guarded(0, [&]() -> HDC {
    Window* w = findWindow(hwnd);
    if (w == nullptr || paint == nullptr || !onProgramThread()) return 0;
    // The erase flag is read before both flags are cleared, so this paint alone decides whether to
    // erase.
    const bool erase = w->erasePending;
    w->paintPending = w->erasePending = false;
    *paint = PAINTSTRUCT{};
    paint->hdc = openContext(hwnd, true);
    if (paint->hdc == 0) return 0;
    const RECT r = w->rect();
    // The paint rectangle is the window's size, placed at 0,0: left 10 and right 210 give right
    // 200.
    paint->rcPaint = RECT{0, 0, static_cast<int16_t>(r.right - r.left), static_cast<int16_t>(r.bottom - r.top)};
    if (erase) {
      const UINT message = IsIconic(hwnd) ? WM_ICONERASEBKGND : WM_ERASEBKGND;
      // The erase message returning 0 means nothing was erased, so fErase stays TRUE.
      paint->fErase = SendMessage(hwnd, message, paint->hdc, 0) == 0 ? TRUE : FALSE;
    }
    return paint->hdc;
  });
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
  return guarded(FALSE, [&]() -> BOOL {
    const DeviceContext* c = paint != nullptr ? findContext(paint->hdc) : nullptr;
    // Only a context opened by BeginPaint ends here; the context, not the hwnd argument, names the
    // window.
    if (c == nullptr || !c->painting) return FALSE;
    const HWND hwnd = c->window;
    std::vector<DrawnItem> drawn;
    closeContext(paint->hdc, &drawn);
    // The window shows what this paint drew, until the next paint.
    Window* w = findWindow(hwnd);
    if (w != nullptr && w->state().drawing != drawn) {
      w->state().drawing = std::move(drawn);
      notifyChange(*w, WindowChange::Drawing);
    }
    return TRUE;
  });
}

int16_t SetMapMode(HDC dc, int16_t mode) {
  return guarded(0, [&]() -> int16_t {
    DeviceContext* c = findContext(dc);
    // Modes outside 1 to 8 are refused, and so is a context outside a paint.
    if (c == nullptr || !c->painting || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
    const int16_t old = c->mapMode;
    c->mapMode = mode;
    return old;
  });
}

int16_t GetMapMode(HDC dc) {
  return guarded(0, [&]() -> int16_t {
    const DeviceContext* c = findContext(dc);
    return c != nullptr && c->painting ? c->mapMode : 0;
  });
}

BOOL DrawIcon(HDC dc, int16_t, int16_t, HICON icon) {
  return guarded(FALSE, [&]() -> BOOL {
    const DeviceContext* c = findContext(dc);
    Window* w = c != nullptr && c->painting ? findWindow(c->window) : nullptr;
    if (w == nullptr || icon == 0) return FALSE;
    // The position is dropped; only the icon and its mapping mode are kept for lastDrawnIcon.
    w->drawnIcon = DrawnIcon{icon, c->mapMode};
    return TRUE;
  });
}

void InvalidateRect(HWND hwnd, const RECT*, BOOL erase) {
  guarded([&] { markWindow(hwnd, RDW_INVALIDATE | (erase ? RDW_ERASE : 0), false); });
}

void ValidateRect(HWND hwnd, const RECT*) {
  guarded([&] { markWindow(hwnd, RDW_VALIDATE, false); });
}

BOOL RedrawWindow(HWND hwnd, const RECT*, HRGN, UINT flags) {
  return guarded(FALSE, [&]() -> BOOL {
    if (findWindow(hwnd) == nullptr || !onProgramThread()) return FALSE;
    // RDW_NOCHILDREN wins when both child flags are given.
    const bool children = (flags & RDW_ALLCHILDREN) != 0 && (flags & RDW_NOCHILDREN) == 0;
    markWindow(hwnd, flags, children);
    if ((flags & RDW_UPDATENOW) != 0) updateWindow(hwnd, children);
    return TRUE;
  });
}

// Values 0 to 5 give handles 1 to 6, so none is 0: BLACK_BRUSH 4 gives 5, and anything outside the
// range gives 0.
HGDIOBJ GetStockObject(int16_t object) {
  // Stock objects are handles 1 and up; the front-end paints with its own palette.
  return object >= WHITE_BRUSH && object <= NULL_BRUSH ? static_cast<HGDIOBJ>(object + 1) : 0;
}
