// Windows and the message queue, with C linkage.
//
// Failures. Nothing thrown ever leaves these functions. A call that fails
// (a handle that names no window, a call from another thread than the
// program's where only that thread may call, a full queue or table, the
// system out of memory) returns FALSE for a BOOL, 0 for a window handle, a
// count, a length, a message number or an LRESULT, nullptr for an address,
// and does nothing for a void function. MessageBox returns 0 when no box
// could be shown.
#pragma once
#include "platform/platform_api.h"
#include "platform/types.h"
#include "platform/ui/messages.h"

VELLATO_BEGIN_C

// The class's icon is the one its top-level windows show (front-ends draw
// it as the window's and the task bar's icon). The class style, the extra
// bytes, the cursor, the background and the menu are accepted: the
// front-end draws and sizes every window itself.
typedef struct WNDCLASS {
  UINT style;
  WNDPROC lpfnWndProc;
  int16_t cbClsExtra;
  int16_t cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
} WNDCLASS;

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008

VELLATO_PLATFORM_API BOOL RegisterClass(const WNDCLASS* wc);
VELLATO_PLATFORM_API BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);

// `id` is the control ID for a child window (classic hMenu slot).
VELLATO_PLATFORM_API HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int16_t x, int16_t y,
                                       int16_t width, int16_t height, HWND parent, UINT id, HINSTANCE instance,
                                       void* param);
VELLATO_PLATFORM_API BOOL DestroyWindow(HWND hwnd);
VELLATO_PLATFORM_API BOOL ShowWindow(HWND hwnd, int16_t cmdShow);
VELLATO_PLATFORM_API BOOL IsIconic(HWND hwnd);
VELLATO_PLATFORM_API BOOL IsWindowVisible(HWND hwnd);
VELLATO_PLATFORM_API BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int16_t x, int16_t y, int16_t cx, int16_t cy,
                                       UINT flags);
VELLATO_PLATFORM_API BOOL GetWindowRect(HWND hwnd, RECT* rect);
VELLATO_PLATFORM_API BOOL MoveWindow(HWND hwnd, int16_t x, int16_t y, int16_t cx, int16_t cy, BOOL repaint);
VELLATO_PLATFORM_API void SetWindowText(HWND hwnd, LPCSTR text);
VELLATO_PLATFORM_API int16_t GetWindowText(HWND hwnd, LPSTR buffer, int16_t maxCount);
VELLATO_PLATFORM_API int16_t GetWindowTextLength(HWND hwnd);
VELLATO_PLATFORM_API BOOL EnableWindow(HWND hwnd, BOOL enable);
VELLATO_PLATFORM_API BOOL IsWindowEnabled(HWND hwnd);
VELLATO_PLATFORM_API BOOL IsWindow(HWND hwnd);
VELLATO_PLATFORM_API HWND GetParent(HWND hwnd);
VELLATO_PLATFORM_API HWND GetDlgItem(HWND dialog, int16_t id);
VELLATO_PLATFORM_API int16_t GetDlgCtrlID(HWND hwnd);
VELLATO_PLATFORM_API HWND SetFocus(HWND hwnd);
VELLATO_PLATFORM_API HWND GetFocus(void);
VELLATO_PLATFORM_API BOOL BringWindowToTop(HWND hwnd);
// The window that keeps `owner` busy: the innermost modal dialog it owns
// (itself or through another owned window), else `owner`; 0 for no window.
VELLATO_PLATFORM_API HWND GetLastActivePopup(HWND owner);
VELLATO_PLATFORM_API BOOL UpdateWindow(HWND hwnd);
// GWL_STYLE: the style bits, WS_VISIBLE and WS_DISABLED in step with the
// window's state (SetWindowLong changes the state with the bits, without
// the messages ShowWindow and EnableWindow send). GWL_ID: the control ID
// (read only). Both return the old value, 0 for another index.
VELLATO_PLATFORM_API DWORD GetWindowLong(HWND hwnd, int16_t index);
VELLATO_PLATFORM_API DWORD SetWindowLong(HWND hwnd, int16_t index, DWORD value);
#define GWL_STYLE (-16)
#define GWL_ID (-12)
// The state of a key as of the input message last read from the queue:
// negative while it is down.
VELLATO_PLATFORM_API int16_t GetKeyState(int16_t virtualKey);
VELLATO_PLATFORM_API LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Addresses travel in lParam (32 bits) as tokens: PointerParam makes one,
// ParamPointer gives the address back (nullptr for 0 or a stale token). A
// token stays valid for the next 4096 tokens, ample for the send it rides on
// (and never needed longer: see PostMessage).
VELLATO_PLATFORM_API LPARAM PointerParam(const void* pointer);
VELLATO_PLATFORM_API void* ParamPointer(LPARAM lParam);

// The queue: one per process, fixed capacity, PostMessage from any thread.
// PostMessage to 0 posts a message for no window (GetMessage returns it,
// DispatchMessage ignores it). SendMessage works on the program's thread only.
// A posted message never carries an address that could go stale: a posted
// WM_SETTEXT takes a copy of its text into the queued message (MSG's text,
// cut to fit, nothing allocated), and its lParam points at that copy when
// the message is read and when it is dispatched. No other posted message may
// carry an address.
VELLATO_PLATFORM_API BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The player library's notices to its control window, posted as above into
// room of the queue that other posts never take, so that no flood refuses
// one. PostNotice: each has a place of its own while the queue is not
// crowded (the position, a time signature); in a crowded queue it takes the
// place of one still waiting with the same window, message and wParam.
// PostLatestNotice: a notice whose newest value is all that counts (the end
// of a song, a tempo) always does so.
VELLATO_PLATFORM_API BOOL PostNotice(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
VELLATO_PLATFORM_API BOOL PostLatestNotice(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
VELLATO_PLATFORM_API LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// TRUE while a procedure handles a message that came through SendMessage,
// FALSE for one that came through DispatchMessage (a posted message).
VELLATO_PLATFORM_API BOOL InSendMessage(void);
VELLATO_PLATFORM_API BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
VELLATO_PLATFORM_API BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
VELLATO_PLATFORM_API BOOL TranslateMessage(const MSG* msg);
VELLATO_PLATFORM_API LRESULT DispatchMessage(const MSG* msg);
VELLATO_PLATFORM_API void PostQuitMessage(int16_t exitCode);
VELLATO_PLATFORM_API UINT RegisterWindowMessage(LPCSTR name);

// Window timers: while one runs, WM_TIMER (wParam: its ID, lParam 0) is
// posted to its window every `elapse` milliseconds of the timer's clock
// (virtual in tests), never a second one while one waits unread. SetTimer
// returns the ID (a running timer of the same window and ID starts again),
// 0 when no timer is left or the elapse is 0; the procedure argument is
// unused (WM_TIMER goes to the window). A window's timers end with it.
typedef void (*TIMERPROC)(HWND, UINT, UINT, DWORD);
VELLATO_PLATFORM_API UINT SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC unused);
VELLATO_PLATFORM_API BOOL KillTimer(HWND hwnd, UINT id);
// Message boxes are platform dialogs; from another thread the request is
// handed to the program's thread and the caller gets IDOK without waiting.
VELLATO_PLATFORM_API int16_t MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

VELLATO_END_C
