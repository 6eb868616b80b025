// Template 1536: the MIDI file chooser, with the list of files added while it is open.
#include "app/resources/resources.h"
#include "platform/choosers/file_chooser.h"
#include "platform/ui/dialog.h"

namespace {

// Labels are visible but take no tab stop, so Tab skips them.
constexpr DWORD kLabel = WS_VISIBLE | SS_LEFT;
// Each control the user works is a visible tab stop; the group box and the captions are not.
constexpr DWORD kTab = WS_VISIBLE | WS_TABSTOP;

// Add is IDOK and the default button, so Enter adds the chosen file, and Done is IDCANCEL. The
// folder and file lists are sorted (LBS_SORT). The Selected Files list, which shows the files
// added while the chooser is open, has LBS_NOTIFY, so it reports clicks to the dialog. Letters
// after & are the keyboard shortcuts.
const DLGITEMTEMPLATE kItems[] = {
    {1041, "BUTTON", "File &Name", 5, 3, 195, 27, WS_VISIBLE | BS_GROUPBOX},
    {CHOOSER_NAME_LABEL, "STATIC", "File &Name:", 140, 3, 45, 9, SS_LEFT},
    {CHOOSER_NAME_EDIT, "EDIT", "", 105, 15, 90, 12, kTab | WS_BORDER | ES_AUTOHSCROLL},
    {CHOOSER_FOLDER_TEXT, "STATIC", "", 10, 18, 90, 9, kLabel},
    {CHOOSER_PLACES_LABEL, "STATIC", "Dri&ves:", 5, 33, 45, 9, kLabel},
    {CHOOSER_PLACES_COMBO, "COMBOBOX", "", 5, 45, 80, 68, kTab | CBS_DROPDOWNLIST | WS_VSCROLL},
    {-1, "STATIC", "&Directories:", 5, 63, 50, 9, kLabel},
    {CHOOSER_FOLDER_LIST, "LISTBOX", "", 5, 75, 92, 90, kTab | WS_BORDER | WS_VSCROLL | LBS_SORT},
    {CHOOSER_TYPE_LABEL, "STATIC", "Files of &Type:", 110, 45, 50, 9, kLabel},
    {CHOOSER_TYPE_COMBO, "COMBOBOX", "", 110, 60, 90, 42, kTab | CBS_DROPDOWNLIST | WS_VSCROLL},
    {CHOOSER_FILE_LIST, "LISTBOX", "", 110, 75, 90, 90, kTab | WS_BORDER | WS_VSCROLL | LBS_SORT},
    {IDOK, "BUTTON", "&Add  >>", 165, 36, 35, 14, kTab | BS_DEFPUSHBUTTON},
    {-1, "STATIC", "Selected Files", 210, 3, 60, 8, kLabel},
    {kSelectedFiles, "LISTBOX", "", 205, 12, 70, 78, kTab | WS_BORDER | WS_VSCROLL | LBS_NOTIFY},
    {CHOOSER_READ_ONLY_BOX, "BUTTON", "&Read Only", 210, 99, 50, 12, kTab | BS_AUTOCHECKBOX},
    {CHOOSER_HELP_BUTTON, "BUTTON", "&Help", 220, 117, 50, 14, kTab | BS_PUSHBUTTON},
    {IDCANCEL, "BUTTON", "D&one", 225, 147, 45, 17, kTab | BS_PUSHBUTTON},
};

}  // namespace

// At 277 by 174, the Selected Files column (x 205 to 275) fits beside the chooser, and Done ends
// at y 164 (147 + 17). The box opens at 0,0 with a modal frame, in 8-point Helv.
const DLGTEMPLATE kChooserDialog = {"bordlg",
                                    "Open",
                                    0,
                                    0,
                                    277,
                                    174,
                                    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                    "Helv",
                                    8,
                                    kItems,
                                    sizeof kItems / sizeof kItems[0]};
