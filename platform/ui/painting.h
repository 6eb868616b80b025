// Painting, as far as the program takes part in it: the front-end draws every
// window, so a window's paint is only a message that its procedure answers.
// A window becomes invalid only when asked (InvalidateRect, RedrawWindow);
// GetMessage then delivers WM_PAINT to it when no other message waits, and
// BeginPaint (or DefWindowProc's WM_PAINT) makes it valid again.
#pragma once
#include "platform/platform_api.h"
#include "platform/types.h"
#include "platform/ui/messages.h"

VELLATO_BEGIN_C

typedef struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;  // the background still needs erasing
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[16];
} PAINTSTRUCT;

#define WM_ICONERASEBKGND 0x0027

#define MM_TEXT 1
#define MM_LOMETRIC 2
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define BLACK_BRUSH 4
#define NULL_BRUSH 5

#define RDW_INVALIDATE 0x0001
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
#define RDW_VALIDATE 0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE 0x0020
#define RDW_NOCHILDREN 0x0040
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200

// The background is erased first (WM_ERASEBKGND, or WM_ICONERASEBKGND while
// the window is iconic) when an erase was asked for; 0 for no window.
VELLATO_PLATFORM_API HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
VELLATO_PLATFORM_API BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
// Returns the old mode, 0 for a device context that is not in use.
VELLATO_PLATFORM_API int16_t SetMapMode(HDC dc, int16_t mode);
VELLATO_PLATFORM_API int16_t GetMapMode(HDC dc);
VELLATO_PLATFORM_API BOOL DrawIcon(HDC dc, int16_t x, int16_t y, HICON icon);
// The whole window, whatever the rectangle.
VELLATO_PLATFORM_API void InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
VELLATO_PLATFORM_API void ValidateRect(HWND hwnd, const RECT* rect);
// RDW_ flags: invalidate or validate the window (and its children with
// RDW_ALLCHILDREN), erase, and with RDW_UPDATENOW send WM_PAINT at once.
VELLATO_PLATFORM_API BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);
VELLATO_PLATFORM_API HGDIOBJ GetStockObject(int16_t object);

VELLATO_END_C

#ifdef __cplusplus
namespace vellato::platform {

// What the program drew into a window, for tests: the icon last drawn and
// the mapping mode it was drawn in.
struct DrawnIcon {
  HICON icon = 0;
  int16_t mapMode = 0;
};
VELLATO_PLATFORM_API DrawnIcon lastDrawnIcon(HWND hwnd);

}  // namespace vellato::platform
#endif
