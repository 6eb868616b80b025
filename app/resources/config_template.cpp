// Template 1004: the configuration dialog. The device label must stay the
// first control with ID -1: the dialog reaches it by that ID.
#include "app/resources/resources.h"

namespace {

constexpr DWORD kButton = WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP;
// Auto radio buttons check themselves when clicked. A control with WS_GROUP starts a new group, so
// it also marks where the previous set of radios ends.
constexpr DWORD kRadio = WS_VISIBLE | BS_AUTORADIOBUTTON | WS_TABSTOP;

// The three mode radios carry kBaseMode, kExtendedMode and kAllChannelsMode (112 to 114), the
// values ApplyChannelMode compares the library's mode against. Under Base, channel index 12 sounds
// and 11 does not. WS_GROUP on Base opens the set and WS_GROUP on the Channels frame closes it.
// AbsVol is a plain BS_CHECKBOX, which does not check itself on a click. The device list has
// LBS_NOTIFY, so it reports selections.
const DLGITEMTEMPLATE kItems[] = {
    {IDOK, "BUTTON", "OK", 10, 102, 55, 17, kButton},
    {IDCANCEL, "BUTTON", "Cancel", 95, 102, 55, 17, kButton},
    {kDeviceList, "LISTBOX", "", 15, 33, 84, 42, WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | WS_TABSTOP},
    {kDeviceLabel, "STATIC", "MIDI_MAPPER", 15, 21, 75, 8, WS_VISIBLE | SS_LEFT},
    {-1, "BorShade", "Midi Output &Device", 10, 8, 95, 69, WS_VISIBLE | BS_GROUPBOX},
    {kBaseMode, "BUTTON", "&Base", 115, 15, 35, 12, kRadio | WS_GROUP},
    {kExtendedMode, "BUTTON", "E&xtnd", 115, 27, 35, 12, kRadio},
    {kAllChannelsMode, "BUTTON", "&All", 115, 39, 25, 12, kRadio},
    {-1, "BorShade", "Channels", 110, 6, 45, 48, WS_VISIBLE | BS_GROUPBOX | WS_GROUP},
    {kAbsVolumeBox, "BorCheck", "Abs&Vol", 110, 66, 45, 10, WS_VISIBLE | BS_CHECKBOX | WS_TABSTOP},
    {kSoundFontLine, "STATIC", "", 10, 84, 145, 8, WS_VISIBLE | SS_LEFT},
};

}  // namespace

// Placed at 49,42 and sized 161 by 127, the box holds OK and Cancel, which end at y 119 (102 +
// 17), and the widest frame, which ends at x 155.
const DLGTEMPLATE kConfigDialog = {"bordlg",
                                   "Vellato Configuration",
                                   49,
                                   42,
                                   161,
                                   127,
                                   WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU,
                                   "MS Sans Serif",
                                   8,
                                   kItems,
                                   sizeof kItems / sizeof kItems[0]};
