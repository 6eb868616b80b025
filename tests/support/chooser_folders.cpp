/*
 * Builds a scratch tree of songs, folders and mounted volumes, described by a mount table of its
 * own, and points the file choosers at it through the test API while the object lives. It also
 * provides the pieces tests need to drive a chooser the way the program does: a dialog template, a
 * hook that records each confirmed file, the program's open and save requests, and helpers that
 * find the active chooser's items and type a name into it. The hook's log is one static object
 * shared by all tests.
 */
#include "support/chooser_folders.h"

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/testing/test_api.h"
#include "platform/ui/input.h"
#include "platform/ui/window.h"
#include "platform/ui/window_model.h"

namespace vellato::testing {
namespace {

namespace fs = std::filesystem;

std::string userName() {
  // An unset or empty USER falls back to the password entry, and an empty name is returned when
  // there is none.
  if (const char* user = getenv("USER"); user != nullptr && user[0] != '\0') return user;
  const struct passwd* entry = getpwuid(getuid());
  return entry != nullptr ? entry->pw_name : "";
}

// Mount tables escape blanks in paths as octal.
std::string escaped(const std::string& path) {
  std::string out;
  // Only blanks are escaped. For example, "USB STICK" becomes "USB\040STICK".
  for (char c : path) out += c == ' ' ? std::string("\\040") : std::string(1, c);
  return out;
}

}  // namespace

// Uses the real user's name, so the card sits under run/media/<user> as a removable volume would.
std::string ChooserFolders::card() const { return root() + "/run/media/" + userName() + "/CARD"; }

ChooserFolders::ChooserFolders() {
  // mnt/spare is created but left out of the mount table, so it exists without being mounted.
  for (const std::string& folder :
       {songs() + "/Live", songs() + "/.cache", home() + "/Documents", usb(), disk(), root() + "/mnt/spare", card()}) {
    fs::create_directories(folder);
  }
  // Every file starts with "MThd", the start of a standard MIDI file header. The names mix MIDI
  // extensions in different cases with a text file, a sequence file and a hidden file.
  for (const char* name : {"a.mid", "B.MID", "c.kar", "d.Midi", "e.smf", "notes.txt", "list.vlq", ".hidden.mid"}) {
    // This relative path is songs() under the scratch root.
    scratch_.write("home/ana/Songs/" + std::string(name), "MThd");
  }
  scratch_.write("home/ana/Songs/Live/live.mid", "MThd");
  scratch_.write("media/ana/USB STICK/usb.mid", "MThd");
  // Besides proc, the table mounts exactly the three volumes usb(), disk() and card().
  scratch_.write("mounts",
                 "proc /proc proc rw 0 0\n"
                 "/dev/sdb1 " +
                     escaped(usb()) +
                     " vfat rw 0 0\n"
                     "/dev/sdc1 " +
                     escaped(disk()) +
                     " ext4 rw 0 0\n"
                     "/dev/mmc0 " +
                     escaped(card()) + " exfat rw 0 0\n");
  // Points the choosers at the tree: root, home, the mount table and the starting folder.
  testapi::useChooserFolders(root(), home(), scratch_.file("mounts"), songs());
}

// Empty strings hand the choosers back their defaults.
ChooserFolders::~ChooserFolders() { testapi::useChooserFolders("", "", "", ""); }

const DLGTEMPLATE& programChooserTemplate() {
  constexpr DWORD kShown = WS_VISIBLE;
  constexpr DWORD kTab = WS_VISIBLE | WS_TABSTOP;
  // Function-local statics, so the returned reference stays valid for every caller. Items with id
  // -1 are labels that nothing looks up.
  static const DLGITEMTEMPLATE items[] = {
      {1041, "BUTTON", "File &Name", 5, 3, 195, 27, kShown | BS_GROUPBOX},
      {1152, "EDIT", "", 105, 15, 90, 12, kTab | WS_BORDER | ES_AUTOHSCROLL},
      {1088, "STATIC", "", 10, 18, 90, 9, kShown | SS_LEFT},
      {1091, "STATIC", "Dri&ves:", 5, 33, 45, 9, kShown | SS_LEFT},
      {1137, "COMBOBOX", "", 5, 45, 80, 68, kTab | CBS_DROPDOWNLIST | WS_VSCROLL},
      {-1, "STATIC", "&Directories:", 5, 63, 50, 9, kShown | SS_LEFT},
      {1121, "LISTBOX", "", 5, 75, 92, 90, kTab | LBS_SORT | WS_BORDER | WS_VSCROLL},
      {1089, "STATIC", "Files of &Type:", 110, 45, 50, 9, kShown | SS_LEFT},
      {1136, "COMBOBOX", "", 110, 60, 90, 42, kTab | CBS_DROPDOWNLIST | WS_VSCROLL},
      {1120, "LISTBOX", "", 110, 75, 90, 90, kTab | LBS_SORT | WS_BORDER | WS_VSCROLL},
      {IDOK, "BUTTON", "&Add  >>", 165, 36, 35, 14, kTab | BS_DEFPUSHBUTTON},
      {-1, "STATIC", "Selected Files", 210, 3, 60, 8, kShown | SS_LEFT},
      {kSelectedFiles, "LISTBOX", "", 205, 12, 70, 78, kTab | LBS_NOTIFY | WS_BORDER | WS_VSCROLL},
      {1040, "BUTTON", "&Read Only", 210, 99, 50, 12, kTab | BS_AUTOCHECKBOX},
      {1038, "BUTTON", "&Help", 220, 117, 50, 14, kTab | BS_PUSHBUTTON},
      {IDCANCEL, "BUTTON", "Cancel", 225, 147, 45, 17, kTab | BS_PUSHBUTTON},
  };
  static const DLGTEMPLATE dialog = {"bordlg",
                                     "Open",
                                     10,
                                     10,
                                     277,
                                     174,
                                     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                     "Helv",
                                     8,
                                     items,
                                     sizeof items / sizeof items[0]};
  return dialog;
}

// A single log that lives for the whole test program.
ProgramHookLog& programHookLog() {
  static ProgramHookLog log;
  return log;
}

UINT programLikeHook(HWND dialog, UINT msg, WPARAM, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    programHookLog().initialised = true;
    SetDlgItemText(dialog, IDCANCEL, "D&one");
    // Returning 1 from WM_INITDIALOG.
    return 1;
  }
  // Any message other than the registered FILEOKSTRING message gets 0 and is left to the chooser.
  if (msg != RegisterWindowMessage(FILEOKSTRING)) return 0;
  const auto* request = static_cast<const OPENFILENAME*>(ParamPointer(lParam));
  const std::string path = request->lpstrFile;
  // The name and extension are substrings taken at the request's offsets. For example, with
  // "/s/a.mid", nFileOffset 3 and nFileExtension 5, they are "a.mid" and "mid".
  programHookLog().confirmed.push_back({path, path.substr(request->nFileOffset), path.substr(request->nFileExtension)});
  // k is the index LB_ADDSTRING returns for the new entry, which then becomes the selection. The
  // list is not sorted (no LBS_SORT).
  const LRESULT k =
      SendDlgItemMessage(dialog, kSelectedFiles, LB_ADDSTRING, 0, PointerParam(path.c_str() + request->nFileOffset));
  SendDlgItemMessage(dialog, kSelectedFiles, LB_SETCURSEL, static_cast<WPARAM>(k), 0);
  return 1;
}

OPENFILENAME midiFileRequest(char* file, DWORD size) {
  // snprintf cuts the pattern short if `size` is too small.
  std::snprintf(file, size, "*.mid");
  OPENFILENAME r{};
  // Pairs of a display name and a pattern list, each part ending in a NUL, with the literal's own
  // NUL closing the list. Index 1 selects the first pair.
  r.lpstrFilter = "Midi Files\0*.mid;*.midi;*.kar;*.smf\0Vellato Sequence\0*.vlq\0";
  r.nFilterIndex = 1;
  r.lpstrFile = file;
  r.nMaxFile = size;
  r.lpstrTitle = "Select MIDI File(s) to Open";
  r.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK;
  r.lpfnHook = programLikeHook;
  // The template is found by this number, so it must be registered under kProgramChooserTemplate
  // first.
  r.lpTemplateName = MAKEINTRESOURCE(kProgramChooserTemplate);
  return r;
}

// Leaves `file` untouched, since it already holds the proposed name. There is no hook or template.
OPENFILENAME sequenceSaveRequest(char* file, DWORD size) {
  OPENFILENAME r{};
  r.lpstrFilter = "Vellato Sequence\0*.vlq\0";
  r.nFilterIndex = 1;
  r.lpstrFile = file;
  r.nMaxFile = size;
  r.lpstrTitle = "Save Vellato Sequence To:";
  r.Flags = OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;
  return r;
}

HWND activeChooser() { return platform::WindowModel::activeModalDialog(); }

HWND chooserItem(int16_t id) { return GetDlgItem(activeChooser(), id); }

std::vector<std::string> itemTexts(HWND list) {
  std::vector<std::string> texts;
  const platform::WindowModel* model = platform::WindowModel::find(list);
  // A handle without a window model yields an empty list.
  if (model == nullptr) return texts;
  for (const auto& item : model->items()) texts.push_back(item.text);
  return texts;
}

bool confirmName(const std::string& name) {
  const HWND edit = chooserItem(CHOOSER_NAME_EDIT);
  // Selecting characters 0 to 0xFFFF covers the whole field, so the typed name replaces what was
  // there.
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  // The && means Enter is sent only after the text went in, and the result is true only if both
  // steps worked.
  return platform::input::text(edit, name.c_str()) && platform::input::key(edit, VK_RETURN);
}

}  // namespace vellato::testing
