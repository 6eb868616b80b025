// User input, as the Qt front-end and the tests give it. Each call posts the
// messages the real gesture makes; the control turns them into its classic
// notifications when the program's loop dispatches them. A call returns false
// and posts nothing when the window does not exist, is disabled or hidden
// (or sits in one that is), or the queue is full.
#pragma once
#include <string>
#include <vector>

#include "platform/platform_api.h"
#include "platform/types.h"

namespace vellato::platform::input {

// A press and release of the mouse button on a control.
VELLATO_PLATFORM_API bool click(HWND control);
// Modifier keys held around a key; GetKeyState reports them while the
// program reads the key's messages.
enum KeyModifier : unsigned { kNoModifier = 0, kShift = 1, kAlt = 2, kControl = 4 };
// A key pressed and released (WM_KEYDOWN, WM_KEYUP; with Alt held
// WM_SYSKEYDOWN, WM_SYSKEYUP); TranslateMessage adds the character (with
// Alt the mnemonic character, WM_SYSCHAR) for keys that type one.
VELLATO_PLATFORM_API bool key(HWND control, WORD virtualKey, unsigned modifiers = kNoModifier);
// The two halves, for a front-end that sees a key go down, repeat while it
// is held (repeat: the key was down already), and come up.
VELLATO_PLATFORM_API bool keyDown(HWND control, WORD virtualKey, unsigned modifiers = kNoModifier, bool repeat = false);
VELLATO_PLATFORM_API bool keyUp(HWND control, WORD virtualKey, unsigned modifiers = kNoModifier);
// The same typed on a window's keyboard: each key goes to the control that
// has the focus inside `window` when the program reads it (else to `window`),
// so keys typed ahead follow the focus that the earlier ones moved.
VELLATO_PLATFORM_API bool focusKeyDown(HWND window, WORD virtualKey, unsigned modifiers = kNoModifier,
                                       bool repeat = false);
VELLATO_PLATFORM_API bool focusKeyUp(HWND window, WORD virtualKey, unsigned modifiers = kNoModifier);
// One typed character (WM_CHAR), for characters no plain key gives.
VELLATO_PLATFORM_API bool character(HWND control, char ch);
// Every character of a text, in order.
VELLATO_PLATFORM_API bool text(HWND control, const char* chars);
// A list box or drop-down list item picked (double: a double click).
VELLATO_PLATFORM_API bool chooseItem(HWND listOrCombo, int16_t index, bool doubleClick = false);
// One scroll-bar gesture code (SB_...) with the thumb position for the thumb codes.
VELLATO_PLATFORM_API bool scroll(HWND scrollBar, WORD code, int16_t position = 0);
// An arrow held down: `repeats` times SB_LINEUP or SB_LINEDOWN, then SB_ENDSCROLL.
VELLATO_PLATFORM_API bool holdArrow(HWND scrollBar, WORD code, int repeats);
// The thumb dragged to a position and let go: SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL.
VELLATO_PLATFORM_API bool dragThumb(HWND scrollBar, int16_t position);
// Window gestures, through WM_SYSCOMMAND as the caption bar sends them.
VELLATO_PLATFORM_API bool move(HWND window, int16_t x, int16_t y);
// A new size, for a window the user may size (WindowModel::userSizable).
VELLATO_PLATFORM_API bool resize(HWND window, int16_t width, int16_t height);
VELLATO_PLATFORM_API bool minimize(HWND window);
VELLATO_PLATFORM_API bool restore(HWND window);
VELLATO_PLATFORM_API bool close(HWND window);
// The desktop session ends: WM_ENDSESSION (wParam TRUE) to every top-level
// window, as the session's end reaches a program.
VELLATO_PLATFORM_API bool endSession();
// An item the program appended to the window's system menu, picked: false
// for an item it does not have, a greyed one, or a disabled window.
VELLATO_PLATFORM_API bool systemMenuCommand(HWND window, UINT id);
// Files dragged from the desktop over a window: whether a drop there would
// be taken, as the drop cursor shows. The window that takes it is `window`
// or the nearest window holding it that accepts files; it takes the whole
// paths whose names match its types.
VELLATO_PLATFORM_API bool acceptsDrop(HWND window, const std::vector<std::string>& paths);
// The files dropped: the taken ones reach that window in one WM_DROPFILES;
// false, posting nothing, when it takes none of them.
VELLATO_PLATFORM_API bool dropFiles(HWND window, const std::vector<std::string>& paths);

}  // namespace vellato::platform::input
