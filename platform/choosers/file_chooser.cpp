// The open and save choosers: a modal dialog over the program's template or
// the platform's own, its hook called as the request asks, every confirmed
// name checked as the flags ask before the hook or the caller sees it.
#include "platform/choosers/file_chooser.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/guarded.h"
#include "platform/base/text.h"
#include "platform/choosers/folder_access.h"
#include "platform/files/path_text.h"
#include "platform/ui/dialog.h"
#include "platform/ui/display_context.h"
#include "platform/ui/window.h"

namespace vellato::choosers {
namespace {

using files::folderOf;
using files::isPattern;
using files::joinPath;
using files::matchesAny;
using files::nameOf;
using files::nameOffsets;
using files::NameOffsets;
using files::resolvePath;
using files::shortenedPath;

constexpr DWORD kVisibleTab = WS_VISIBLE | WS_TABSTOP;
// The default layout: name field and file list on the left, folder path and folder list on the
// right, type and place boxes below them, and the buttons at the far right. The "Folders:" label
// needs no id, so it has -1.
const DLGITEMTEMPLATE kDefaultItems[] = {
    {CHOOSER_NAME_LABEL, "STATIC", "File &Name:", 6, 6, 120, 9, WS_VISIBLE | SS_LEFT},
    {CHOOSER_NAME_EDIT, "EDIT", "", 6, 16, 120, 12, kVisibleTab | WS_BORDER | ES_AUTOHSCROLL},
    {CHOOSER_FILE_LIST, "LISTBOX", "", 6, 32, 120, 84, kVisibleTab | WS_BORDER | WS_VSCROLL},
    {-1, "STATIC", "&Folders:", 134, 6, 136, 9, WS_VISIBLE | SS_LEFT},
    {CHOOSER_FOLDER_TEXT, "STATIC", "", 134, 18, 136, 9, WS_VISIBLE | SS_LEFT},
    {CHOOSER_FOLDER_LIST, "LISTBOX", "", 134, 32, 136, 84, kVisibleTab | WS_BORDER | WS_VSCROLL},
    {CHOOSER_TYPE_LABEL, "STATIC", "Files of &Type:", 6, 121, 120, 9, WS_VISIBLE | SS_LEFT},
    {CHOOSER_TYPE_COMBO, "COMBOBOX", "", 6, 131, 120, 60, kVisibleTab | CBS_DROPDOWNLIST | WS_VSCROLL},
    {CHOOSER_PLACES_LABEL, "STATIC", "&Places:", 134, 121, 136, 9, WS_VISIBLE | SS_LEFT},
    {CHOOSER_PLACES_COMBO, "COMBOBOX", "", 134, 131, 136, 60, kVisibleTab | CBS_DROPDOWNLIST | WS_VSCROLL},
    {IDOK, "BUTTON", "OK", 278, 16, 50, 14, kVisibleTab | BS_DEFPUSHBUTTON | WS_GROUP},
    {IDCANCEL, "BUTTON", "Cancel", 278, 34, 50, 14, kVisibleTab | BS_PUSHBUTTON},
};
// Used when the request sets no OFN_ENABLETEMPLATE. runChooser replaces the caption "Open" with
// the session's title, and the item count follows the array.
constexpr DLGTEMPLATE kDefaultTemplate = {nullptr,
                                          "Open",
                                          20,
                                          20,
                                          334,
                                          150,
                                          WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                          nullptr,
                                          0,
                                          kDefaultItems,
                                          sizeof kDefaultItems / sizeof kDefaultItems[0]};

// The error of the latest chooser call. runChooser resets it on entry, and CommDlgExtendedError
// reads it.
DWORD lastError = 0;

// The state of one running chooser. It lives on runChooser's stack for exactly as long as the
// modal dialog runs, and chooserProc finds it again by its dialog handle.
struct Session {
  // The caller's request: its flags steer every check, and a confirmed name is written back into
  // it.
  OPENFILENAME* request = nullptr;
  std::string title;
  // Stays 0 until WM_INITDIALOG. runChooser takes a 0 here after the dialog to mean the dialog was
  // never made.
  HWND dialog = 0;
  // The registered FILEOKSTRING message, sent to the hook with each name about to be accepted.
  UINT fileOkMessage = 0;
  std::string folder;
  std::string initialName;
  std::vector<Place> places;
  // One pattern text per filter pair, in the same order as the type box's entries, so typeIndex
  // indexes both.
  std::vector<std::string> typePatterns;
  size_t typeIndex = 0;
  std::string pattern;  // the file list shows the files that match it
  // Set with roomNeeded when a confirmed path does not fit lpstrFile; runChooser reports both
  // after the dialog ends.
  DWORD error = 0;
  size_t roomNeeded = 0;

  bool hooked() const { return (request->Flags & OFN_ENABLEHOOK) != 0 && request->lpfnHook != nullptr; }
  HWND item(int16_t id) const { return GetDlgItem(dialog, id); }
  LRESULT send(int16_t id, UINT msg, WPARAM wParam, LPARAM lParam) const {
    return SendDlgItemMessage(dialog, id, msg, wParam, lParam);
  }
};

// The open choosers. A session is added at WM_INITDIALOG and removed by runChooser once the dialog
// returns.
std::vector<Session*>& sessions() {
  static std::vector<Session*> open;
  return open;
}

// nullptr for messages that arrive before WM_INITDIALOG registered the session.
Session* sessionOf(HWND dialog) {
  for (Session* s : sessions()) {
    if (s->dialog == dialog) return s;
  }
  return nullptr;
}

std::string itemText(const Session& s, int16_t id) {
  const HWND control = s.item(id);
  // Room for the text and its terminator; a negative length counts as 0, and the string is then
  // cut to what was actually copied.
  std::string text(static_cast<size_t>(std::max<int16_t>(GetWindowTextLength(control), 0)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowText(control, text.data(), static_cast<int16_t>(text.size()))));
  return text;
}

std::string listText(const Session& s, int16_t id, LRESULT index) {
  const LRESULT length = s.send(id, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  // No selection (a negative index) or a failed length query gives an empty text, which every
  // caller treats as "nothing picked".
  if (index < 0 || length < 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  s.send(id, LB_GETTEXT, static_cast<WPARAM>(index), PointerParam(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

void setName(const Session& s, const std::string& name) {
  SetDlgItemText(s.dialog, CHOOSER_NAME_EDIT, name.c_str());
  // Selects the whole text, so what the user types next replaces it.
  s.send(CHOOSER_NAME_EDIT, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
}

int16_t tell(const Session& s, const std::string& text, UINT type = MB_OK | MB_ICONEXCLAMATION) {
  return MessageBox(s.dialog, text.c_str(), s.title.c_str(), type);
}

void showFolderText(const Session& s) {
  const HWND label = s.item(CHOOSER_FOLDER_TEXT);
  RECT r{};
  if (label == 0 || !GetWindowRect(label, &r)) return;
  const HDC dc = GetDC(label);
  // The folder is shortened to the label's width in pixels, measured with the label's own device
  // context; the count is capped to fit the 16-bit argument.
  const std::string shown = shortenedPath(s.folder, r.right - r.left, [dc](std::string_view text) {
    const auto count = static_cast<int16_t>(std::min<size_t>(text.size(), 0x7FFF));
    return static_cast<int>(LOWORD(GetTextExtent(dc, text.data(), count)));
  });
  ReleaseDC(label, dc);
  SetWindowText(label, shown.c_str());
}

void selectPlaceOf(const Session& s) {
  // The place that holds the folder most closely.
  int16_t best = -1;
  size_t bestLength = 0;
  // The longest place path that equals the folder or contains it wins. Example: with places "/"
  // and "/home/a", folder "/home/a/music" selects "/home/a" (7 bytes beat 1); "/home/ab" is never
  // inside "/home/a", because the test requires a "/" after the place.
  for (size_t i = 0; i < s.places.size(); ++i) {
    const std::string& place = s.places[i].path;
    const bool inside = s.folder == place || place == "/" || s.folder.starts_with(place + "/");
    if (inside && (best < 0 || place.size() > bestLength)) {
      best = static_cast<int16_t>(i);
      bestLength = place.size();
    }
  }
  // With no place found, best stays -1 and the selection is cleared.
  s.send(CHOOSER_PLACES_COMBO, CB_SETCURSEL, static_cast<WPARAM>(best), 0);
}

// Lists the folder; false (and nothing changed) when it cannot be read.
bool showFolder(Session& s, const std::string& folder) {
  FolderListing listing;
  // A failed listing returns before any state or list is touched, so the chooser keeps showing the
  // previous folder.
  if (!listFolder(folder, listing)) return false;
  s.folder = folder;
  rememberFolder(folder);
  s.send(CHOOSER_FOLDER_LIST, LB_RESETCONTENT, 0, 0);
  // Every folder but the root gets ".." first; chooserItems removes sorting so it stays first.
  if (folder != "/") s.send(CHOOSER_FOLDER_LIST, LB_ADDSTRING, 0, PointerParam(".."));
  for (const std::string& name : listing.folders) {
    // A negative result means the list took no more entries, so adding stops there.
    if (s.send(CHOOSER_FOLDER_LIST, LB_ADDSTRING, 0, PointerParam(name.c_str())) < 0) break;
  }
  s.send(CHOOSER_FILE_LIST, LB_RESETCONTENT, 0, 0);
  for (const std::string& name : listing.files) {
    // Only files are filtered by the pattern; every folder is listed.
    if (!matchesAny(s.pattern, name)) continue;
    if (s.send(CHOOSER_FILE_LIST, LB_ADDSTRING, 0, PointerParam(name.c_str())) < 0) break;
  }
  showFolderText(s);
  selectPlaceOf(s);
  return true;
}

bool enterFolder(Session& s, const std::string& folder) {
  if (showFolder(s, folder)) return true;
  tell(s, folder + "\nThis folder cannot be read.");
  return false;
}

// A pattern typed into the name field, perhaps after a folder: that folder
// is opened and the pattern filters its files.
void applyPattern(Session& s, const std::string& typed) {
  const bool inFolder = typed.find('/') != std::string::npos;
  std::string folder = s.folder;
  if (inFolder) {
    folder = resolvePath(s.folder, folderOf(typed), homeFolder());
    if (pathKind(folder) != PathKind::Folder) {
      tell(s, folder + "\nThis folder does not exist.\nCheck the path and try again.");
      return;
    }
  }
  const std::string before = s.pattern;
  s.pattern = nameOf(typed);
  // The new pattern must be in place while the folder is listed. If listing fails, the old pattern
  // comes back so it matches the unchanged list.
  if (!enterFolder(s, folder)) {
    s.pattern = before;
    return;
  }
  setName(s, s.pattern);
}

void fillRequest(const Session& s, const std::string& path) {
  OPENFILENAME& r = *s.request;
  // confirm has already checked that the path and its terminator fit within nMaxFile.
  std::memcpy(r.lpstrFile, path.c_str(), path.size() + 1);
  const NameOffsets offsets = nameOffsets(path);
  r.nFileOffset = static_cast<UINT>(offsets.name);
  r.nFileExtension = static_cast<UINT>(offsets.extension);
  // nFilterIndex counts from 1, so typeIndex 0 is reported as 1.
  if (!s.typePatterns.empty()) r.nFilterIndex = static_cast<DWORD>(s.typeIndex + 1);
  base::copyText(r.lpstrFileTitle, r.nMaxFileTitle, std::string_view(path).substr(offsets.name));
}

// A name without an extension gets the request's default one: the chosen
// type's when its pattern is one plain "*.ext".
std::string withDefaultExtension(const Session& s, const std::string& path) {
  const char* fallback = s.request->lpstrDefExt;
  // The path is returned unchanged when there is no default extension or when the name already has
  // one (its extension offset is then before the end).
  if (fallback == nullptr || fallback[0] == '\0' || nameOffsets(path).extension != path.size()) return path;
  std::string extension = fallback;
  if (!s.typePatterns.empty()) {
    const std::string& pattern = s.typePatterns[s.typeIndex];
    // Example: type "*.mid" makes "song" into "song.mid"; a type "*.mid;*.midi" has several
    // patterns, so the request's lpstrDefExt is used instead.
    if (pattern.starts_with("*.") && pattern.size() > 2 && pattern.find_first_of("*?;", 2) == std::string::npos) {
      extension = pattern.substr(2);
    }
  }
  return path + "." + extension;
}

// The user confirmed a name (Enter, the OK button, a double click).
void confirm(Session& s, const std::string& typed) {
  if (typed.empty()) return;
  // A relative name is resolved against the shown folder, with the home folder supplied as well.
  std::string path = resolvePath(s.folder, typed, homeFolder());
  // A name with "*" or "?" is a pattern, unless it names what exists.
  if (isPattern(typed) && pathKind(path) == PathKind::Missing) {
    applyPattern(s, typed);
    return;
  }
  if (pathKind(path) == PathKind::Folder) {
    if (enterFolder(s, path)) setName(s, s.pattern);
    return;
  }
  // The default extension can turn a missing name into an existing folder, so the kind is looked
  // up again.
  path = withDefaultExtension(s, path);
  const PathKind kind = pathKind(path);
  if (kind == PathKind::Folder) {
    if (enterFolder(s, path)) setName(s, s.pattern);
    return;
  }
  const DWORD flags = s.request->Flags;
  // Either flag requires the containing folder to exist.
  if ((flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) != 0 && pathKind(folderOf(path)) != PathKind::Folder) {
    tell(s, path + "\nThis folder does not exist.\nCheck the path and try again.");
    return;
  }
  if ((flags & OFN_FILEMUSTEXIST) != 0 && kind == PathKind::Missing) {
    tell(s, path + "\nThis file does not exist.\nCheck the name and try again.");
    return;
  }
  if ((flags & OFN_FILEMUSTEXIST) != 0 && kind == PathKind::Other) {
    tell(s, path + "\nThis is not a file that can be opened.");
    return;
  }
  // The path needs one more byte for its terminator. Example: with nMaxFile 260, a 260-byte path
  // needs 261, which becomes roomNeeded, and the dialog ends as if cancelled.
  if (path.size() >= s.request->nMaxFile) {
    // Cut, the path would name another file: the caller gets none.
    tell(s, path + "\nThe path is too long for this program: it takes at most " +
                std::to_string(s.request->nMaxFile > 0 ? s.request->nMaxFile - 1 : 0) + " characters.");
    s.error = FNERR_BUFFERTOOSMALL;
    s.roomNeeded = path.size() + 1;
    EndDialog(s.dialog, IDCANCEL);
    return;
  }
  if ((flags & OFN_OVERWRITEPROMPT) != 0 && kind != PathKind::Missing &&
      tell(s, path + " already exists.\nDo you want to replace it?", MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
    return;
  }
  // The request is filled before the hook is asked, so the hook can read the chosen name from it.
  fillRequest(s, path);
  if (s.hooked() && s.request->lpfnHook(s.dialog, s.fileOkMessage, 0, PointerParam(s.request)) != 0) {
    // Refused: the chooser stays open for the next name.
    if (IsWindow(s.dialog)) {
      s.send(CHOOSER_NAME_EDIT, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
      SetFocus(s.item(CHOOSER_NAME_EDIT));
    }
    return;
  }
  if (IsWindow(s.dialog)) EndDialog(s.dialog, IDOK);
}

void enterListedFolder(Session& s) {
  const LRESULT index = s.send(CHOOSER_FOLDER_LIST, LB_GETCURSEL, 0, 0);
  const std::string name = listText(s, CHOOSER_FOLDER_LIST, index);
  if (name.empty()) return;
  // ".." moves to the parent of the shown folder; any other entry is joined onto it.
  enterFolder(s, name == ".." ? folderOf(s.folder) : joinPath(s.folder, name));
}

void onOk(Session& s) {
  const HWND folders = s.item(CHOOSER_FOLDER_LIST);
  // Enter pressed while the folder list has focus and a selection opens that folder instead of
  // confirming the name field.
  if (folders != 0 && GetFocus() == folders && s.send(CHOOSER_FOLDER_LIST, LB_GETCURSEL, 0, 0) >= 0) {
    enterListedFolder(s);
    return;
  }
  confirm(s, itemText(s, CHOOSER_NAME_EDIT));
}

void onCommand(Session& s, int16_t id, WORD code) {
  switch (id) {
    case IDOK:
      if (code == BN_CLICKED) onOk(s);
      break;
    case IDCANCEL:
      if (code == BN_CLICKED) EndDialog(s.dialog, IDCANCEL);
      break;
    case CHOOSER_FILE_LIST: {
      const std::string name = listText(s, id, s.send(id, LB_GETCURSEL, 0, 0));
      if (name.empty()) break;
      // A single click copies the file name into the field; a double click confirms it at once.
      if (code == LBN_SELCHANGE) setName(s, name);
      if (code == LBN_DBLCLK) confirm(s, name);
      break;
    }
    case CHOOSER_FOLDER_LIST:
      if (code == LBN_DBLCLK) enterListedFolder(s);
      break;
    case CHOOSER_PLACES_COMBO: {
      const LRESULT index = s.send(id, CB_GETCURSEL, 0, 0);
      if (code != CBN_SELCHANGE || index < 0 || static_cast<size_t>(index) >= s.places.size()) break;
      // When the place cannot be read, the box is set back to the place of the folder still shown.
      if (!enterFolder(s, s.places[static_cast<size_t>(index)].path)) selectPlaceOf(s);
      break;
    }
    case CHOOSER_TYPE_COMBO: {
      const LRESULT index = s.send(id, CB_GETCURSEL, 0, 0);
      if (code != CBN_SELCHANGE || index < 0 || static_cast<size_t>(index) >= s.typePatterns.size()) break;
      const std::string typed = itemText(s, CHOOSER_NAME_EDIT);
      s.typeIndex = static_cast<size_t>(index);
      s.pattern = s.typePatterns[s.typeIndex];
      // A name the user typed is kept; only an empty field or a pattern gets the type's pattern.
      if (typed.empty() || isPattern(typed)) setName(s, s.pattern);
      // The current folder is listed again so the file list follows the new pattern.
      showFolder(s, s.folder);
      break;
    }
    default:
      break;
  }
}

void readFilter(Session& s) {
  const char* p = s.request->lpstrFilter;
  // The filter is a run of zero-terminated pairs, label then patterns, that ends with an empty
  // label.
  while (p != nullptr && *p != '\0') {
    const char* patterns = p + std::strlen(p) + 1;
    s.send(CHOOSER_TYPE_COMBO, CB_ADDSTRING, 0, PointerParam(p));
    s.typePatterns.emplace_back(patterns);
    p = patterns + std::strlen(patterns) + 1;
  }
  if (s.typePatterns.empty()) return;
  const DWORD chosen = s.request->nFilterIndex;
  // nFilterIndex counts from 1. A value of 0 or one past the last type selects the first type.
  s.typeIndex = chosen >= 1 && chosen <= s.typePatterns.size() ? chosen - 1 : 0;
  s.send(CHOOSER_TYPE_COMBO, CB_SETCURSEL, static_cast<WPARAM>(s.typeIndex), 0);
}

void centreOverOwner(const Session& s) {
  const HWND owner = s.request->hwndOwner;
  RECT o{};
  RECT d{};
  if (!IsWindowVisible(owner) || !GetWindowRect(owner, &o) || !GetWindowRect(s.dialog, &d)) return;
  // Example: owner spanning x 100..500 and a dialog 200 wide give x = (600 - 200) / 2 = 200.
  // Negative positions are clamped to 0.
  const int x = std::max(0, (o.left + o.right - (d.right - d.left)) / 2);
  const int y = std::max(0, (o.top + o.bottom - (d.bottom - d.top)) / 2);
  SetWindowPos(s.dialog, 0, static_cast<int16_t>(x), static_cast<int16_t>(y), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void initialize(Session& s) {
  // Neither has a meaning here; a program's template may still carry them.
  ShowWindow(s.item(CHOOSER_HELP_BUTTON), SW_HIDE);
  ShowWindow(s.item(CHOOSER_READ_ONLY_BOX), SW_HIDE);
  // The filter must be read first, because the pattern below comes from the chosen type.
  readFilter(s);
  std::string name = s.initialName;
  // A relative initial folder counts from the start folder.
  std::string folder = s.request->lpstrInitialDir != nullptr && s.request->lpstrInitialDir[0] != '\0'
                           ? resolvePath(startFolder(), s.request->lpstrInitialDir, homeFolder())
                           : startFolder();
  // An initial name with a folder in it starts in that folder.
  if (name.find('/') != std::string::npos) {
    const std::string named = resolvePath(folder, folderOf(name), homeFolder());
    if (pathKind(named) == PathKind::Folder) folder = named;
    name = nameOf(name);
  }
  if (!s.typePatterns.empty()) {
    s.pattern = s.typePatterns[s.typeIndex];
    // A pattern given as the initial name yields to the type's pattern.
    if (isPattern(name)) name = s.pattern;  // the name field shows what the list shows
  } else {
    s.pattern = isPattern(name) ? name : "*";
  }
  s.places = places();
  // lpstrPlaces is a run of zero-terminated paths ending with an empty one. A path joins the list
  // only if it is an existing folder not already listed, labelled with its text as given.
  for (const char* more = s.request->lpstrPlaces; more != nullptr && more[0] != '\0'; more += strlen(more) + 1) {
    const std::string path = resolvePath(startFolder(), more, homeFolder());
    const bool known = std::any_of(s.places.begin(), s.places.end(), [&](const Place& p) { return p.path == path; });
    if (!known && pathKind(path) == PathKind::Folder) s.places.push_back(Place{path, more});
  }
  for (const Place& place : s.places) {
    s.send(CHOOSER_PLACES_COMBO, CB_ADDSTRING, 0, PointerParam(place.label.c_str()));
  }
  // The first of these that can be read is shown, with the root as the last fallback.
  for (const std::string& candidate : {folder, homeFolder(), std::string("/")}) {
    if (showFolder(s, candidate)) break;
  }
  setName(s, name);
  SetFocus(s.item(CHOOSER_NAME_EDIT));
  centreOverOwner(s);
}

BOOL chooserProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    // The session arrives through WM_INITDIALOG's parameter, as runChooser passed it.
    auto* s = static_cast<Session*>(ParamPointer(lParam));
    if (s == nullptr) return FALSE;
    s->dialog = dialog;
    sessions().push_back(s);
    initialize(*s);
    // The hook sees WM_INITDIALOG only after the chooser is set up, with the request as its
    // parameter.
    if (s->hooked()) s->request->lpfnHook(dialog, WM_INITDIALOG, wParam, PointerParam(s->request));
    return FALSE;  // the name field has the focus
  }
  Session* s = sessionOf(dialog);
  if (s == nullptr) return FALSE;
  // The hook sees every later message first; a nonzero result means it handled the message, and
  // the chooser does nothing more.
  if (s->hooked() && s->request->lpfnHook(dialog, msg, wParam, lParam) != 0) return TRUE;
  // The hook may have destroyed the dialog, so it must still exist before a command is handled.
  if (msg != WM_COMMAND || !IsWindow(dialog)) return FALSE;
  onCommand(*s, static_cast<int16_t>(wParam), HIWORD(static_cast<DWORD>(lParam)));
  return TRUE;
}

// The template as the chooser runs it: its own caption, the lists in the
// chooser's order (".." first) and telling it of every pick.
std::vector<DLGITEMTEMPLATE> chooserItems(const DLGTEMPLATE& source) {
  std::vector<DLGITEMTEMPLATE> items(source.items, source.items + source.itemCount);
  for (DLGITEMTEMPLATE& item : items) {
    if (item.id == CHOOSER_FILE_LIST || item.id == CHOOSER_FOLDER_LIST) {
      // Sorting is removed so the chooser's own order holds; notification is added so selections
      // and double clicks reach onCommand.
      item.style = (item.style & ~static_cast<DWORD>(LBS_SORT)) | LBS_NOTIFY;
    }
  }
  return items;
}

BOOL runChooser(OPENFILENAME* request, bool save) {
  lastError = 0;
  // Without a name buffer of some room nothing can be returned, so the call fails before any
  // dialog is made.
  if (request == nullptr || request->lpstrFile == nullptr || request->nMaxFile == 0) {
    lastError = CDERR_INITIALIZATION;
    return FALSE;
  }
  const DLGTEMPLATE* source = &kDefaultTemplate;
  if ((request->Flags & OFN_ENABLETEMPLATE) != 0) {
    source = FindDialogTemplate(request->hInstance, request->lpTemplateName);
    if (source == nullptr) {
      lastError = CDERR_FINDRESFAILURE;
      return FALSE;
    }
  }
  Session s;
  s.request = request;
  s.title = request->lpstrTitle != nullptr ? request->lpstrTitle : save ? "Save As" : "Open";
  s.fileOkMessage = RegisterWindowMessage(FILEOKSTRING);
  // At most nMaxFile bytes are read, so a buffer without a terminator is still read within its
  // room.
  s.initialName.assign(request->lpstrFile, strnlen(request->lpstrFile, request->nMaxFile));
  const std::vector<DLGITEMTEMPLATE> items = chooserItems(*source);
  DLGTEMPLATE shown = *source;
  // Caption and items point into s.title and items, which both outlive the modal call.
  shown.caption = s.title.c_str();
  shown.items = items.data();
  const int16_t result =
      DialogBoxIndirectParam(request->hInstance, &shown, request->hwndOwner, chooserProc, PointerParam(&s));
  // The session leaves the list before its storage goes away with this frame.
  std::erase(sessions(), &s);
  if (s.error == FNERR_BUFFERTOOSMALL) {
    lastError = s.error;
    // The needed size, capped at 0xFFFF, is written as a 16-bit value into the first two bytes of
    // the name buffer, but only when the buffer holds at least two.
    if (request->nMaxFile >= 2) {
      const auto room = static_cast<uint16_t>(std::min<size_t>(s.roomNeeded, 0xFFFF));
      std::memcpy(request->lpstrFile, &room, sizeof room);
    }
    return FALSE;
  }
  // -1 after the dialog existed: a quit request ended it, as a cancel does.
  if (result == -1 && s.dialog == 0) lastError = CDERR_DIALOGFAILURE;
  return result == IDOK ? TRUE : FALSE;
}

}  // namespace
}  // namespace vellato::choosers

namespace vellato::choosers {
namespace {

BOOL guardedChooser(OPENFILENAME* request, bool save) {
  BOOL chosen = FALSE;
  // An exception out of the chooser returns false here, reports CDERR_DIALOGFAILURE and leaves the
  // result FALSE.
  if (!base::guarded(false, [&] {
        chosen = runChooser(request, save);
        return true;
      })) {
    lastError = CDERR_DIALOGFAILURE;
  }
  return chosen;
}

}  // namespace
}  // namespace vellato::choosers

BOOL GetOpenFileName(OPENFILENAME* request) { return vellato::choosers::guardedChooser(request, false); }

BOOL GetSaveFileName(OPENFILENAME* request) { return vellato::choosers::guardedChooser(request, true); }

// 0 after a choice or a plain cancel; otherwise the failure of the latest open or save call.
DWORD CommDlgExtendedError(void) { return vellato::choosers::lastError; }
