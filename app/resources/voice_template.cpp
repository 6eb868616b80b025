// Template 1003: the voice selection dialog.
#include "app/resources/resources.h"

namespace {

// A list box of a dialog has a frame and scrolls: sixteen groups do not fit its height.
constexpr DWORD kList = WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | WS_TABSTOP;
constexpr DWORD kLabel = WS_VISIBLE | SS_LEFT;

const DLGITEMTEMPLATE kItems[] = {
    {-1, "STATIC", "&Group", 0, 0, 70, 8, kLabel},
    {kGroupList, "LISTBOX", "", 0, 9, 70, 69, kList},
    {-1, "STATIC", "&Instrument", 75, 0, 80, 8, kLabel},
    {kInstrumentList, "LISTBOX", "", 75, 9, 80, 69, kList},
    {-1, "BorStatic", "Current", 0, 81, 30, 12, kLabel},
    {kCurrentVoice, "STATIC", "", 30, 81, 80, 11, kLabel},
    {kCloseButton, "BUTTON", "C&lose", 115, 78, 35, 14, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP},
};

}  // namespace

const DLGTEMPLATE kVoiceDialog = {"bordlg", "Voice Selection", 132, 31, 156, 96,
                                  WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU,
                                  "MS Sans Serif", 8, kItems, sizeof kItems / sizeof kItems[0]};
