// Template 1008: the loop of the current song, from one measure to another.
#include "app/resources/resources.h"

namespace {

constexpr DWORD kButton = WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP;
// Measure numbers sit right-aligned in bordered fields that the user can tab into.
constexpr DWORD kField = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_RIGHT;
constexpr DWORD kLabel = WS_VISIBLE | SS_LEFT;

// OK is the default button, so Enter accepts the measures typed. No Loop has its own ID, so the
// dialog can tell it apart from OK and Cancel. The song-length line starts empty.
const DLGITEMTEMPLATE kItems[] = {
    {-1, "STATIC", "Play measures &from", 8, 10, 70, 9, kLabel},
    {kLoopFromField, "EDIT", "", 80, 8, 28, 12, kField},
    {-1, "STATIC", "&to", 114, 10, 12, 9, kLabel},
    {kLoopToField, "EDIT", "", 128, 8, 28, 12, kField},
    {kLoopSongLength, "STATIC", "", 8, 26, 150, 9, kLabel},
    {IDOK, "BUTTON", "OK", 8, 40, 48, 14, WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP},
    {kNoLoopButton, "BUTTON", "&No Loop", 66, 40, 48, 14, kButton},
    {IDCANCEL, "BUTTON", "Cancel", 124, 40, 48, 14, kButton},
};

}  // namespace

// At 180 by 60, the box holds the buttons, which end at y 54 (40 + 14) and x 172 (124 + 48).
const DLGTEMPLATE kLoopDialog = {"bordlg",
                                 "Loop Measures",
                                 60,
                                 40,
                                 180,
                                 60,
                                 WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU,
                                 "MS Sans Serif",
                                 8,
                                 kItems,
                                 sizeof kItems / sizeof kItems[0]};
