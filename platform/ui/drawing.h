// Drawing into a window while it paints, with C linkage: filled rectangles
// and text in fonts and colours a program chooses, for windows whose look
// is the program's own (a meter, large lyrics). What a WM_PAINT draws
// between BeginPaint and EndPaint is the window's drawing until its next
// paint; the front-end shows it (WindowModel::drawing). A context from GetDC
// measures but draws nothing.
//
// Failures. Nothing thrown ever leaves these functions. A call that names no
// device context or object of the right kind returns 0 (FALSE for a BOOL);
// CreateFont and CreateSolidBrush return 0 when no object is left.
#pragma once
#include "platform/platform_api.h"
#include "platform/types.h"

VELLATO_BEGIN_C

typedef DWORD COLORREF;
typedef HGDIOBJ HFONT;
#ifdef __cplusplus
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFFu); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFFu); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFFu); }
#else
#define RGB(r, g, b) ((COLORREF)(((DWORD)(BYTE)(r)) | (((DWORD)(BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)((c)&0xFF))
#define GetGValue(c) ((BYTE)(((c) >> 8) & 0xFF))
#define GetBValue(c) ((BYTE)(((c) >> 16) & 0xFF))
#endif

#define FW_NORMAL 400
#define FW_BOLD 700

// DrawText formats: the horizontal alignment, and with DT_SINGLELINE the
// vertical one (else the text starts at the top and its lines wrap).
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_NOPREFIX 0x0800

// Of the classic arguments only the height (pixels; negative the same, 0
// the dialog font's), the weight and the face (0 or "": the dialog font's)
// count; the rest are accepted.
VELLATO_PLATFORM_API HFONT CreateFont(int16_t height, int16_t width, int16_t escapement, int16_t orientation,
                                      int16_t weight, BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet,
                                      BYTE outputPrecision, BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily,
                                      LPCSTR faceName);
VELLATO_PLATFORM_API HBRUSH CreateSolidBrush(COLORREF color);
// Stock objects (GetStockObject) are never deleted; FALSE for them.
VELLATO_PLATFORM_API BOOL DeleteObject(HGDIOBJ object);
// A font or a brush into the context: the one it held before (0: the
// dialog font, or no brush).
VELLATO_PLATFORM_API HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// The colour before; black to start with.
VELLATO_PLATFORM_API COLORREF SetTextColor(HDC dc, COLORREF color);
// The text (count -1: up to its zero) in the selected font and colour,
// placed in the rectangle as the format says: the height of the text.
VELLATO_PLATFORM_API int16_t DrawText(HDC dc, LPCSTR text, int16_t count, const RECT* rect, UINT format);
// 1 when drawn; the null brush draws nothing.
VELLATO_PLATFORM_API int16_t FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// The window's inside from (0, 0): its size.
VELLATO_PLATFORM_API BOOL GetClientRect(HWND hwnd, RECT* rect);

VELLATO_END_C
