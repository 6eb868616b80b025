// Template 1005: the status box of a render, its progress line and Cancel.
#include "app/resources/resources.h"

namespace {

// The progress line spans 184 of the box's 200 width. Cancel is the default button, so Enter also
// cancels.
const DLGITEMTEMPLATE kItems[] = {
    {kRenderProgress, "STATIC", "", 8, 8, 184, 9, WS_VISIBLE | SS_LEFT},
    {IDCANCEL, "BUTTON", "Cancel", 76, 24, 48, 14, WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP},
};

}  // namespace

// Cancel is centered: 76 + 48 / 2 = 100, half of the 200 width. It ends at y 38, inside the box's
// height of 44.
const DLGTEMPLATE kRenderDialog = {"bordlg",
                                   "Render to WAV",
                                   60,
                                   60,
                                   200,
                                   44,
                                   WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU,
                                   "MS Sans Serif",
                                   8,
                                   kItems,
                                   sizeof kItems / sizeof kItems[0]};
