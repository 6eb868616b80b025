// Template 1000: the control panel.
#include "app/app.h"
#include "app/resources/resources.h"
#include "platform/ui/dialog.h"

namespace {

constexpr DWORD kFrame = WS_VISIBLE | BS_GROUPBOX;
constexpr DWORD kButton = WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kLabel = WS_VISIBLE | SS_LEFT;
// Spin controls are vertical scroll bars with tab stops, so the keyboard can reach the settings
// that their disabled fields show.
constexpr DWORD kSpin = WS_VISIBLE | SBS_VERT | WS_TABSTOP;
// Auto radio buttons check themselves when clicked. WS_GROUP on the first preset opens the set,
// and WS_GROUP on the Preset button closes it.
constexpr DWORD kRadio = WS_VISIBLE | BS_AUTORADIOBUTTON | WS_TABSTOP;
// Fields are disabled, so the user cannot type in them. They only show values that are set
// elsewhere, such as the tempo the library writes.
constexpr DWORD kField = WS_VISIBLE | WS_BORDER | WS_DISABLED;

// The IDs of the text-event list, Stop, the tempo field and the time-signature numerator are the
// library's own constants, so the library's writes and notices land on these controls. The
// text-event list reports clicks (LBS_NOTIFY) and keeps its scroll bar even when its entries fit
// (LBS_DISABLENOSCROLL). BorShade, BorStatic and BorCheck items are of those window classes as
// named.
const DLGITEMTEMPLATE kItems[] = {
    {-1, "BorShade", "File", 5, 3, 45, 66, kFrame},
    {kOpenButton, "BUTTON", "&Open", 10, 15, 35, 15, kButton},
    {kCloseButton, "BUTTON", "C&lose", 10, 33, 35, 15, kButton},
    {kSaveButton, "BUTTON", "S&ave", 10, 51, 35, 15, kButton},
    {-1, "STATIC", "Play L&ist", 110, 6, 35, 12, kLabel},
    {kPlayList, "COMBOBOX", "", 145, 6, 180, 57, WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {kDebugBox, "BorCheck", "Debug", 5, 72, 45, 9, WS_VISIBLE | BS_CHECKBOX | WS_TABSTOP},
    {-1, "BorStatic", "Text Events", 5, 82, 45, 9, kLabel},
    {kTextEventList, "LISTBOX", "", 5, 94, 240, 60,
     WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_DISABLENOSCROLL},
    {-1, "BorShade", "Tempo P&ct.", 60, 61, 40, 27, kFrame},
    {kTempoPercentField, "EDIT", "100", 65, 73, 21, 12, kField},
    {kTempoPercentSpin, "SCROLLBAR", "", 85, 73, 10, 12, kSpin},
    {kPlayButton, "BUTTON", "&Play", 130, 36, 75, 15, kButton},
    {kStopButton, "BUTTON", "&Stop", 285, 39, 40, 15, kButton},
    {kSkipButton, "BUTTON", "S&kip", 285, 21, 40, 15, kButton},
    {-1, "BorShade", "Pla&y Control", 60, 3, 270, 55, kFrame},
    {kPositionBar, "SCROLLBAR", "", 65, 24, 210, 9, WS_VISIBLE | SBS_HORZ | WS_TABSTOP},
    {-1, "BorStatic", "Current", 65, 40, 25, 9, kLabel},
    {kCurrentMeasure, "STATIC", "0", 95, 40, 25, 8, WS_VISIBLE | SS_RIGHT},
    {-1, "BorStatic", "Length", 215, 40, 30, 8, kLabel},
    {kSongLength, "BorStatic", "0", 250, 40, 20, 8, WS_VISIBLE | SS_RIGHT},
    {-1, "BorShade", "Beats/Min", 105, 61, 45, 27, kFrame},
    {kTempoField, "EDIT", "120", 115, 73, 21, 12, kField},
    {kTempoSpin, "SCROLLBAR", "", 135, 73, 10, 12, kSpin},  // a tab stop: the keyboard's only way to it
    {-1, "BorShade", "Time Sig.", 155, 61, 45, 27, kFrame},
    {kTimeSigNumerator, "STATIC", "4", 170, 76, 10, 8, WS_VISIBLE | SS_CENTER},
    {-1, "BorStatic", "/ ", 180, 76, 5, 9, WS_VISIBLE | SS_CENTER},
    {kTimeSigDenominator, "STATIC", "4", 187, 76, 10, 8, WS_VISIBLE | SS_CENTER},
    {kBeatsSpin, "SCROLLBAR", "", 160, 73, 9, 12, kSpin},
    {-1, "BorShade", "&Xpose", 205, 61, 40, 27, kFrame},
    {kTransposeText, "STATIC", "0", 210, 75, 15, 8, WS_VISIBLE | SS_RIGHT},
    {kTransposeSpin, "SCROLLBAR", "", 230, 72, 9, 12, kSpin},
    {-1, "BorShade", "&Volume", 250, 61, 80, 51, kFrame},
    {kVolumeField, "EDIT", "1", 295, 76, 20, 12, kField | ES_RIGHT},
    {kVolumeSpin, "SCROLLBAR", "", 315, 76, 9, 12, kSpin},
    {kLockBox, "BUTTON", "&Lock", 295, 64, 30, 9, WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP},
    // The three presets are one radio group.
    {kNormalPreset, "BUTTON", "&Normal", 255, 73, 35, 12, kRadio | WS_GROUP},
    {kSoftPreset, "BUTTON", "So&ft", 255, 85, 25, 12, kRadio},
    {kMutePreset, "BUTTON", "&Mute", 255, 97, 30, 12, kRadio},
    {kPresetButton, "BUTTON", "Preset", 295, 91, 30, 15, kButton | WS_GROUP},
    {-1, "BorShade", "", 5, 153, 230, 21, kFrame},
    {kDeviceStatus, "STATIC", "", 10, 159, 50, 9, kLabel},
    {kChannelModeStatus, "STATIC", "", 65, 159, 50, 9, kLabel},
    {kVolumeModeStatus, "STATIC", "", 121, 159, 50, 9, kLabel},
    {kConfigureButton, "BUTTON", "Confi&gure", 180, 156, 50, 15, kButton},
    {kTracksButton, "BUTTON", "&Tracks", 245, 153, 35, 21, kButton},
    {kHelpButton, "BUTTON", "&Help", 295, 153, 35, 21, kButton},
};

}  // namespace

// Opens at 0,0 with kNoFileCaption and can be resized (WS_THICKFRAME). At 334 by 178, it holds the
// Play Control frame ending at x 330 and the Tracks and Help buttons ending at y 174 (153 + 21).
const DLGTEMPLATE kPanelDialog = {"bordlg",
                                  kNoFileCaption,
                                  0,
                                  0,
                                  334,
                                  178,
                                  WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX,
                                  "MS Sans Serif",
                                  8,
                                  kItems,
                                  sizeof kItems / sizeof kItems[0]};
