// Display contexts, with C linkage: what a window's text measures in the
// front-end's dialog font, or the font selected into the context
// (platform/ui/drawing.h; the headless front-end: a fixed cell per byte).
// Program's thread only. Failure: GetDC returns 0, ReleaseDC 0 and
// GetTextExtent 0 (no width, no height).
#pragma once
#include "platform/platform_api.h"
#include "platform/types.h"

VELLATO_BEGIN_C

// A context for the window (0: the screen); a few are out at a time, as
// each must be released.
VELLATO_PLATFORM_API HDC GetDC(HWND hwnd);
VELLATO_PLATFORM_API int16_t ReleaseDC(HWND hwnd, HDC dc);  // 1 when released
// The width of `count` bytes of text in the low word, its height in the high word.
VELLATO_PLATFORM_API DWORD GetTextExtent(HDC dc, LPCSTR text, int16_t count);

VELLATO_END_C
