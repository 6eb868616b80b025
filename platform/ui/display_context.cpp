/*
 * Implements the C display-context calls over the program's device contexts. GetDC opens a context
 * for a window or for the screen. ReleaseDC closes a context only when it is not painting and was
 * opened for that same window. GetTextExtent measures text in the context's created font, else in
 * the front-end's plain measure. Every call does its work only on the program's thread and returns
 * 0 anywhere else.
 */
#include "platform/ui/display_context.h"

#include <cstring>

#include "platform/base/guarded.h"
#include "platform/ui/device_context.h"
#include "platform/ui/frontend.h"
#include "platform/ui/window.h"
#include "platform/ui/window_object.h"

using namespace vellato::platform;

HDC GetDC(HWND hwnd) {
  return vellato::base::guarded(HDC{0}, [&]() -> HDC {
    // A handle of 0 asks for the screen, so only a nonzero handle has to name a live window.
    if (!onProgramThread() || (hwnd != 0 && !IsWindow(hwnd))) return 0;
    return openContext(hwnd, false);
  });
}

int16_t ReleaseDC(HWND hwnd, HDC dc) {
  return vellato::base::guarded(int16_t{0}, [&]() -> int16_t {
    const DeviceContext* c = onProgramThread() ? findContext(dc) : nullptr;
    // A context that is painting, or that was opened for a different window, is refused and stays
    // open.
    if (c == nullptr || c->painting || c->window != hwnd) return 0;
    return closeContext(dc) ? 1 : 0;
  });
}

DWORD GetTextExtent(HDC dc, LPCSTR text, int16_t count) {
  return vellato::base::guarded(DWORD{0}, [&]() -> DWORD {
    const DeviceContext* c = onProgramThread() ? findContext(dc) : nullptr;
    if (c == nullptr) return 0;
    // Never past the text's end, whatever the count says.
    const size_t length = text != nullptr && count > 0 ? strnlen(text, static_cast<size_t>(count)) : 0;
    const FontSpec* font = fontObject(c->font);
    const char* measured = text != nullptr ? text : "";
    const POINT extent = font != nullptr ? frontEnd().textExtentInFont(measured, static_cast<int16_t>(length), *font)
                                         : frontEnd().textExtent(measured, static_cast<int16_t>(length));
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(extent.x), static_cast<WORD>(extent.y)));
  });
}
