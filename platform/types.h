// Basic types of the platform layer: classic widths (16-bit handles and
// wParam, 32-bit lParam), shared by the program, the library and the front-ends.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
#define VELLATO_EXTERN_C extern "C"
#define VELLATO_BEGIN_C extern "C" {
#define VELLATO_END_C }
#else
#define VELLATO_EXTERN_C
#define VELLATO_BEGIN_C
#define VELLATO_END_C
#endif

typedef int16_t BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef uint16_t UINT;
typedef int32_t LONG;

typedef uint16_t HANDLE;
typedef uint16_t HWND;
typedef uint16_t HINSTANCE;
typedef uint16_t HMODULE;
typedef uint16_t HICON;
typedef uint16_t HMENU;
typedef uint16_t HGLOBAL;
typedef uint16_t HCURSOR;
typedef uint16_t HDC;
typedef uint16_t HGDIOBJ;
typedef HGDIOBJ HBRUSH;
typedef HGDIOBJ HRGN;
typedef int16_t HFILE;

typedef uint16_t WPARAM;
typedef int32_t LPARAM;
typedef int32_t LRESULT;

typedef char* LPSTR;
typedef const char* LPCSTR;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifdef __cplusplus
// Functions rather than cast macros, so C++ callers stay clean under -Wold-style-cast.
inline constexpr HFILE HFILE_ERROR = -1;
constexpr WORD LOWORD(DWORD l) { return static_cast<WORD>(l & 0xFFFFu); }
constexpr WORD HIWORD(DWORD l) { return static_cast<WORD>((l >> 16) & 0xFFFFu); }
constexpr BYTE LOBYTE(WORD w) { return static_cast<BYTE>(w & 0xFFu); }
constexpr BYTE HIBYTE(WORD w) { return static_cast<BYTE>((w >> 8) & 0xFFu); }
constexpr LONG MAKELONG(WORD lo, WORD hi) {
  return static_cast<LONG>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return MAKELONG(lo, hi); }
inline LPCSTR MAKEINTRESOURCE(WORD i) { return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(i)); }
inline bool IS_INTRESOURCE(LPCSTR p) { return reinterpret_cast<uintptr_t>(p) <= 0xFFFFu; }
#else
#define HFILE_ERROR ((HFILE)-1)
#define LOWORD(l) ((WORD)((DWORD)(l)&0xFFFF))
#define HIWORD(l) ((WORD)(((DWORD)(l) >> 16) & 0xFFFF))
#define LOBYTE(w) ((BYTE)((w)&0xFF))
#define HIBYTE(w) ((BYTE)(((w) >> 8) & 0xFF))
#define MAKELONG(lo, hi) ((LONG)(((DWORD)(WORD)(lo)) | (((DWORD)(WORD)(hi)) << 16)))
#define MAKELPARAM(lo, hi) ((LPARAM)MAKELONG(lo, hi))
#define MAKEINTRESOURCE(i) ((LPCSTR)(uintptr_t)(WORD)(i))
#define IS_INTRESOURCE(p) (((uintptr_t)(p)) <= 0xFFFF)
#endif

typedef struct RECT {
  int16_t left, top, right, bottom;
} RECT;

typedef struct POINT {
  int16_t x, y;
} POINT;

// The platform's own fields of a message start empty for C++ callers that
// fill in only the classic five.
#ifdef __cplusplus
#define VELLATO_EMPTY = {}
#else
#define VELLATO_EMPTY
#endif

#define MSG_TEXT_ROOM 64
typedef struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  // A posted WM_SETTEXT carries a copy of its text (cut to MSG_TEXT_ROOM - 1
  // bytes), so no address waits in the queue; lParam then points at `text`.
  BOOL carriesText VELLATO_EMPTY;
  char text[MSG_TEXT_ROOM] VELLATO_EMPTY;
} MSG;

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef BOOL (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);
