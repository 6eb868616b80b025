// Template 1002: the track control dialog. Rows 1001 + k and 1401 + k are
// the button and label of output channel k; the buttons are one radio group.
#include "app/resources/resources.h"

namespace {

// Group boxes carry no WS_TABSTOP, so the Tab key passes over the frames to the controls inside
// them.
constexpr DWORD kFrame = WS_VISIBLE | BS_GROUPBOX;
constexpr DWORD kButton = WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kCheck = WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP;
// Spin bars are vertical scroll bars 9 units wide, placed right after the control they stand
// beside: the track field at 43 with width 25 ends at 68, where its bar starts.
constexpr DWORD kSpin = WS_VISIBLE | SBS_VERT | WS_TABSTOP;
// Disabled fields take no typing and no focus, so their values change only from code.
constexpr DWORD kField = WS_VISIBLE | WS_BORDER | WS_DISABLED;
// Auto radio buttons check themselves on a click and uncheck the other buttons of their group.
constexpr DWORD kRadio = WS_VISIBLE | BS_AUTORADIOBUTTON | WS_TABSTOP;
constexpr DWORD kLabel = WS_VISIBLE | SS_LEFT;
// Right-aligned, for the number readouts: the transpose value and the program number.
constexpr DWORD kNumber = WS_VISIBLE | SS_RIGHT;

// Items are listed in tab and group order. Channel k's button sits at x 13 for k up to 8 and at x
// 118 above that, at y 39 + 9 × ((k − 1) mod 8). Channel 12 therefore lands at 118, 66, with its
// label at 143, 66. The WS_GROUP on label 1401 ends the radio group begun at 1001, so all sixteen
// buttons, and only they, uncheck one another.
const DLGITEMTEMPLATE kItems[] = {
    {kNoTrack, "BorShade", "Current Track", 1, 2, 80, 24, kFrame},
    {kTrackMuteBox, "BorCheck", "&Mute", 10, 13, 32, 10, kCheck},
    {kTrackNumberField, "EDIT", "1", 43, 11, 25, 12, kField},
    {kTrackSpin, "SCROLLBAR", "", 68, 11, 9, 12, kSpin},
    {kMoveButton, "BUTTON", "M&ove", 88, 11, 25, 12, kButton},
    {kChannelFrame, "BorShade", "Current Channel - &Volume", 84, 2, 100, 24, kFrame},
    {kChannelMuteBox, "BorCheck", "Mute", 118, 12, 30, 10, kCheck},
    {kChannelVolumeField, "EDIT", "1", 151, 11, 20, 12, kField | ES_RIGHT},
    {kChannelVolumeSpin, "SCROLLBAR", "", 171, 11, 9, 12, kSpin},
    {-1, "BorShade", "&Xpose", 188, 2, 39, 24, kFrame},
    {kTransposeText, "STATIC", "0", 193, 13, 15, 8, kNumber},
    {kTransposeSpin, "SCROLLBAR", "", 213, 11, 9, 12, kSpin},
    {kChannelRowsFrame, "BorShade", "&Active Channel(s)", 3, 27, 225, 86, kFrame},
    {1001, "BorRadio", "1", 13, 39, 20, 10, kRadio | WS_GROUP},
    {1002, "BorRadio", "2", 13, 48, 20, 10, kRadio},
    {1003, "BorRadio", "3", 13, 57, 20, 10, kRadio},
    {1004, "BorRadio", "4", 13, 66, 20, 10, kRadio},
    {1005, "BorRadio", "5", 13, 75, 20, 10, kRadio},
    {1006, "BorRadio", "6", 13, 84, 20, 10, kRadio},
    {1007, "BorRadio", "7", 13, 93, 20, 10, kRadio},
    {1008, "BorRadio", "8", 13, 102, 20, 10, kRadio},
    {1009, "BorRadio", "9", 118, 39, 20, 10, kRadio},
    {1010, "BorRadio", "10", 118, 48, 20, 10, kRadio},
    {1011, "BorRadio", "11", 118, 57, 20, 10, kRadio},
    {1012, "BorRadio", "12", 118, 66, 20, 10, kRadio},
    {1013, "BorRadio", "13", 118, 75, 20, 10, kRadio},
    {1014, "BorRadio", "14", 118, 84, 20, 10, kRadio},
    {1015, "BorRadio", "15", 118, 93, 20, 10, kRadio},
    {1016, "BorRadio", "16", 118, 102, 20, 10, kRadio},
    {1401, "STATIC", " ", 33, 39, 80, 8, kLabel | WS_GROUP},
    {1402, "STATIC", " ", 33, 48, 80, 8, kLabel},
    {1403, "STATIC", " ", 33, 57, 80, 8, kLabel},
    {1404, "STATIC", " ", 33, 66, 80, 8, kLabel},
    {1405, "STATIC", " ", 33, 75, 80, 8, kLabel},
    {1406, "STATIC", " ", 33, 84, 80, 8, kLabel},
    {1407, "STATIC", " ", 33, 93, 80, 8, kLabel},
    {1408, "STATIC", " ", 33, 102, 80, 8, kLabel},
    {1409, "STATIC", " ", 143, 39, 80, 8, kLabel},
    {1410, "STATIC", " ", 143, 48, 80, 8, kLabel},
    {1411, "STATIC", " ", 143, 57, 80, 8, kLabel},
    {1412, "STATIC", " ", 143, 66, 80, 8, kLabel},
    {1413, "STATIC", " ", 143, 75, 80, 8, kLabel},
    {1414, "STATIC", " ", 143, 84, 80, 8, kLabel},
    {1415, "STATIC", " ", 143, 93, 80, 8, kLabel},
    {1416, "STATIC", " ", 143, 102, 80, 8, kLabel},
    {kVoiceButton, "BUTTON", "Vo&ice", 5, 117, 30, 15, kButton},
    {kProgramNumber, "STATIC", "0", 40, 117, 15, 9, kNumber},
    {kInstrumentName, "STATIC", " ", 60, 117, 80, 9, kLabel},
    {kTestButton, "BUTTON", "T&est", 145, 117, 30, 15, kButton},
    {kCloseButton, "BUTTON", "C&lose", 185, 117, 40, 15, kButton},
    {kResetButton, "BUTTON", "&Reset", 60, 129, 65, 12, kButton},
};

}  // namespace

// The dialog is placed at 95, 22 and is 230 by 145 dialog units in the 8-point font. Every item
// fits inside: the widest reaches 228 across and the lowest ends at 141. The item count comes from
// the array's size, so adding or removing rows needs no count kept by hand.
const DLGTEMPLATE kTrackDialog = {"bordlg",
                                  "Track Control",
                                  95,
                                  22,
                                  230,
                                  145,
                                  WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU,
                                  "MS Sans Serif",
                                  8,
                                  kItems,
                                  sizeof kItems / sizeof kItems[0]};
