// A top-level window's system menu, with C linkage: besides the window
// manager's own commands (move, minimize, close), the items a program
// appends. Picking one sends the window WM_SYSCOMMAND with the item's ID
// (posted, as the caption bar's commands are). The Qt front-end shows the
// program's items in the window's context menu (the right button, the Menu
// key or Shift+F10); tests pick them through the input API. The menu is
// named by its window's handle.
//
// Failures. Nothing thrown ever leaves these functions. GetSystemMenu
// returns 0 for a window without a system menu (a child, a window without
// WS_SYSMENU, no window); AppendMenu returns FALSE and EnableMenuItem -1 for
// a menu or item that does not exist or an ID the system keeps for itself;
// CheckMenuItem -1 likewise.
#pragma once
#include "platform/platform_api.h"
#include "platform/types.h"

VELLATO_BEGIN_C

#define MF_STRING 0x0000
#define MF_ENABLED 0x0000
#define MF_BYCOMMAND 0x0000
#define MF_GRAYED 0x0001
#define MF_UNCHECKED 0x0000
#define MF_CHECKED 0x0008
#define MF_SEPARATOR 0x0800

// The system's commands (SC_...) start here; a program's items stay below.
#define SC_FIRST_SYSTEM_COMMAND 0xF000

// revert TRUE drops the program's items and returns 0.
VELLATO_PLATFORM_API HMENU GetSystemMenu(HWND hwnd, BOOL revert);
// An item at the end: a text (MF_STRING, '&' before its mnemonic, MF_GRAYED
// to show it unavailable, MF_CHECKED with a check mark) or a separator
// (MF_SEPARATOR: no ID, no text).
VELLATO_PLATFORM_API BOOL AppendMenu(HMENU menu, UINT flags, UINT id, LPCSTR text);
// MF_ENABLED or MF_GRAYED for the item with that ID (MF_BYCOMMAND): its
// state before, MF_ENABLED or MF_GRAYED.
VELLATO_PLATFORM_API int16_t EnableMenuItem(HMENU menu, UINT id, UINT enable);
// MF_CHECKED or MF_UNCHECKED for the item with that ID: its state before.
VELLATO_PLATFORM_API int16_t CheckMenuItem(HMENU menu, UINT id, UINT check);

VELLATO_END_C
