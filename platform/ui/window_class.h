// Window classes: the program's registered ones and the standard controls.
// Internal to the platform.
#pragma once
#include <string>
#include <vector>

#include "platform/platform_api.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window_model.h"

namespace vellato::platform {

struct WindowClassEntry {
  std::string name;
  WNDPROC proc = nullptr;
  HINSTANCE instance = 0;
  ControlKind kind = ControlKind::Window;
  HICON icon = 0;
  bool groupBox = false;  // its buttons are always group boxes (shade frames)
};

// The class of that name (case-insensitive), standard ones included; nullptr if none.
const WindowClassEntry* findWindowClass(const char* name);
// Tests: forget every class the program registered.
VELLATO_PLATFORM_API void unregisterProgramClasses();

// Messages that carry user input into a control whose real gesture has no
// plain classic message (picking a list item, a scroll-bar gesture). They
// travel the queue like any input; the control turns them into the classic
// notifications.
constexpr UINT kInputChooseItem = 0x03F0;  // wParam: item index; lParam: 1 for a double click
constexpr UINT kInputScroll = 0x03F1;      // wParam: SB_ code; lParam: thumb position
// A key for whatever control has the focus inside the window it is posted to
// when the program reads it: kInputFocusKey + (the key message - WM_KEYDOWN),
// for WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN and WM_SYSKEYUP. The loop reads it
// as that key message to that control.
constexpr UINT kInputFocusKey = 0x03F4;

// A control tells its parent what happened: WM_COMMAND with the control's ID,
// its handle in lParam's low word and the notification code in the high word.
void notifyParent(HWND control, WORD code);

// The radio buttons of the group a control sits in, in order: its siblings
// from the last WS_GROUP control at or before it up to the next one.
std::vector<HWND> radioGroup(HWND control);

// Procedures of the standard classes.
LRESULT buttonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT staticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT editProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT listBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT comboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT scrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace vellato::platform
