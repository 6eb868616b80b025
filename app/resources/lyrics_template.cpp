// Template 1006: the lyrics window, one view of the program's own class that
// the window keeps as large as itself. The user may size it.
#include "app/resources/resources.h"

namespace {

const DLGITEMTEMPLATE kItems[] = {
    {kLyricsView, kLyricsViewClass, "", 0, 0, 240, 100, WS_VISIBLE},
};

}  // namespace

const DLGTEMPLATE kLyricsDialog = {
    "bordlg",
    "Lyrics",
    20,
    190,
    240,
    100,
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
    "MS Sans Serif",
    8,
    kItems,
    sizeof kItems / sizeof kItems[0]};
