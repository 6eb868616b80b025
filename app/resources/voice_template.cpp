// Template 1003: the voice selection dialog.
#include "app/resources/resources.h"

namespace {

// Without a scroll bar: the wheel and the arrow keys scroll, and a group
// chosen is brought into view.
constexpr DWORD kList = WS_VISIBLE | WS_BORDER | LBS_NOTIFY | WS_TABSTOP;
constexpr DWORD kLabel = WS_VISIBLE | SS_LEFT;

const DLGITEMTEMPLATE kItems[] = {
    {-1, "STATIC", "&Group", 0, 0, 70, 8, kLabel},
    // Two units wider than the classic 70, so that "Chromatic Percussion"
    // fits in the dialog font the front-ends use.
    {kGroupList, "LISTBOX", "", 0, 9, 72, 69, kList},
    {-1, "STATIC", "&Instrument", 75, 0, 80, 8, kLabel},
    {kInstrumentList, "LISTBOX", "", 75, 9, 80, 69, kList},
    {-1, "BorStatic", "Current", 0, 81, 30, 12, kLabel},
    {kCurrentVoice, "STATIC", "", 30, 81, 80, 11, kLabel},
    {kCloseButton, "BUTTON", "C&lose", 115, 78, 35, 14, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP},
};

}  // namespace

const DLGTEMPLATE kVoiceDialog = {"bordlg",
                                  "Voice Selection",
                                  132,
                                  31,
                                  156,
                                  96,
                                  WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU,
                                  "MS Sans Serif",
                                  8,
                                  kItems,
                                  sizeof kItems / sizeof kItems[0]};
