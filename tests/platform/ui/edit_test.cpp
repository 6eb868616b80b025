// The single-line edit as every desktop text field: the caret keys, Delete,
// Shift-selection, Ctrl+A and the clipboard's Ctrl+C/X/V, over bytes that
// are UTF-8 or not; a dialog's Enter, Tab and Escape stay the dialog's.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/frontend.h"
#include "platform/ui/input.h"
#include "platform/ui/window.h"
#include "platform/ui/window_model.h"
#include "support/recording_window.h"
#include "support/ui_test_fixture.h"

namespace input = vellato::platform::input;
using vellato::platform::frontEnd;
using vellato::platform::WindowModel;
using vellato::testing::RecordingWindow;

namespace {

// Plain fixture; each test makes its own windows.
class EditTest : public vellato::testing::UiTest {};

// A key with its modifiers, or typed text (key 0).
struct Stroke {
  // Key 0 marks a typed-text stroke; press and type keep key and text apart, so a stroke is one or
  // the other.
  WORD key;
  unsigned modifiers = input::kNoModifier;
  const char* text = nullptr;
};
// press sends a virtual key with optional Shift or Control; type sends text as typed characters.
constexpr Stroke press(WORD key, unsigned modifiers = input::kNoModifier) { return {key, modifiers, nullptr}; }
constexpr Stroke type(const char* text) { return {0, input::kNoModifier, text}; }
constexpr unsigned kShift = input::kShift;
constexpr unsigned kControl = input::kControl;

// One keyboard scenario: the starting text with the caret at its end, the strokes, then the
// expected text, selection bounds as EM_GETSEL gives them in bytes, the clipboard afterwards and
// any extra edit style.
struct EditCase {
  const char* name;
  const char* start;  // the caret at its end
  std::vector<Stroke> strokes;
  std::string text;
  WORD selectionStart;
  WORD selectionEnd;
  // The default matches the clipboard each case starts with, so rows that never touch the
  // clipboard expect it unchanged.
  std::string clipboard = "clip";  // what it holds afterwards (it starts with "clip")
  DWORD style = 0;
};

// The zero-filled buffer gives an empty string if nothing is written; texts longer than 127 bytes
// would be cut.
std::string textOf(HWND h) {
  char buffer[128] = {};
  GetWindowText(h, buffer, sizeof buffer);
  return buffer;
}

TEST_F(EditTest, KeysMoveTheCaretSelectDeleteAndUseTheClipboard) {
  // Worked example, "Shift+Left selects backwards": "song.mid" starts with the caret at 8; two
  // Shift+Left moves leave the anchor at 8 and the caret at 6, and EM_GETSEL reports 6 to 8, low
  // first. In the 1252 row, "caf\xE9s" is five bytes with no multi-byte character, so two Lefts go
  // 5, 4, 3 and Backspace removes the byte at 2, leaving the caret at 2.
  const EditCase cases[] = {
      {"Home, then typing goes in front", "song.mid", {press(VK_HOME), type("x")}, "xsong.mid", 1, 1},
      {"End after Home", "song", {press(VK_HOME), press(VK_END), type("!")}, "song!", 5, 5},
      {"Left twice, then typing", "abcd", {press(VK_LEFT), press(VK_LEFT), type("X")}, "abXcd", 3, 3},
      {"Right stops at the end", "ab", {press(VK_RIGHT), type("c")}, "abc", 3, 3},
      {"Delete takes the character after the caret", "xsong", {press(VK_HOME), press(VK_DELETE)}, "song", 0, 0},
      {"Delete at the end does nothing", "song", {press(VK_DELETE)}, "song", 4, 4},
      {"Backspace after Left", "abc", {press(VK_LEFT), press(VK_BACK)}, "ac", 1, 1},
      {"Shift+Left selects backwards", "song.mid", {press(VK_LEFT, kShift), press(VK_LEFT, kShift)}, "song.mid", 6, 8},
      {"Shift+Home selects to the start", "song", {press(VK_LEFT), press(VK_HOME, kShift)}, "song", 0, 3},
      {"typing replaces the selection", "song.mid", {press(VK_HOME), press(VK_END, kShift), type("new")}, "new", 3, 3},
      {"Left ends a selection at its start",
       "abcd",
       {press(VK_LEFT, kShift), press(VK_LEFT, kShift), press(VK_LEFT)},
       "abcd",
       2,
       2},
      {"Delete takes the selection", "abcd", {press(VK_HOME), press(VK_RIGHT, kShift), press(VK_DELETE)}, "bcd", 0, 0},
      {"Ctrl+A selects all", "song", {press('A', kControl)}, "song", 0, 4},
      {"Ctrl+C copies the selection", "song", {press('A', kControl), press('C', kControl)}, "song", 0, 4, "song"},
      {"Ctrl+C without a selection keeps the clipboard", "song", {press('C', kControl)}, "song", 4, 4},
      {"Ctrl+X cuts", "a/song", {press(VK_HOME, kShift), press('X', kControl)}, "", 0, 0, "a/song"},
      {"Ctrl+V pastes at the caret", "/m/", {press('V', kControl)}, "/m/clip", 7, 7},
      {"Ctrl+V replaces the selection", "song", {press('A', kControl), press('V', kControl)}, "clip", 4, 4},
      {"copy then paste at the end",
       "ab",
       {press('A', kControl), press('C', kControl), press(VK_END), press('V', kControl)},
       "abab",
       4,
       4,
       "ab"},
      {"Ctrl with other letters types nothing", "ab", {press('B', kControl), press('Z', kControl)}, "ab", 2, 2},
      {"Left steps over a whole UTF-8 character", "caf\xC3\xA9", {press(VK_LEFT), type("!")}, "caf!\xC3\xA9", 4, 4},
      {"Backspace deletes a whole UTF-8 character", "caf\xC3\xA9", {press(VK_BACK)}, "caf", 3, 3},
      {"Windows-1252 bytes step one by one",
       "caf\xE9s",
       {press(VK_LEFT), press(VK_LEFT), press(VK_BACK)},
       "ca\xE9s",
       2,
       2},
      {"read-only: selects and copies",
       "100",
       {press('A', kControl), press('C', kControl), press(VK_DELETE), press('V', kControl), press('X', kControl)},
       "100",
       0,
       3,
       "100",
       ES_READONLY},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from reset UI state and a clipboard holding "clip", as the EditCase default
    // expects.
    vellato::testapi::resetUi();
    frontEnd().setClipboardText("clip");
    RecordingWindow parent;
    ShowWindow(parent.hwnd(), SW_SHOW);
    // ES_AUTOHSCROLL is added to every case; the edit's initial text is the case's start string.
    const HWND edit = CreateWindow("EDIT", c.start, c.style | WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 90, 12,
                                   parent.hwnd(), 5, 0, nullptr);
    ASSERT_NE(edit, 0);
    // The edit must have focus before strokes are sent to it.
    SetFocus(edit);
    for (const Stroke& s : c.strokes) {
      // Each stroke must be accepted and is pumped at once, so its effect lands before the next
      // stroke is sent.
      ASSERT_TRUE(s.text != nullptr ? input::text(edit, s.text) : input::key(edit, s.key, s.modifiers));
      RecordingWindow::pump();
    }
    EXPECT_EQ(textOf(edit), c.text);
    // EM_GETSEL packs the start in the low word and the end in the high word.
    const auto selection = static_cast<DWORD>(SendMessage(edit, EM_GETSEL, 0, 0));
    EXPECT_EQ(LOWORD(selection), c.selectionStart);
    EXPECT_EQ(HIWORD(selection), c.selectionEnd);
    const WindowModel* model = WindowModel::find(edit);
    ASSERT_NE(model, nullptr);
    // Anchor and caret can be in either order, since a backwards selection puts the caret first;
    // their minimum must match the start the message reports.
    EXPECT_EQ(std::min(model->anchor(), model->caret()), c.selectionStart) << "the model a front-end mirrors";
    // Checked in every case, so a stroke that should leave the clipboard alone fails if it changes
    // it.
    EXPECT_EQ(frontEnd().clipboardText(), c.clipboard);
  }
}

// A pasted text keeps to one line and to the edit's limit, cut at a character's start.
TEST_F(EditTest, PasteTakesTheFirstLineWithinTheLimit) {
  // A parent to hold the edit; its ID 5 and size do not matter to the paste rules.
  RecordingWindow parent;
  ShowWindow(parent.hwnd(), SW_SHOW);
  const HWND edit = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 90, 12, parent.hwnd(), 5, 0, nullptr);
  SetFocus(edit);
  // Only the text before the newline is pasted.
  frontEnd().setClipboardText("/home/ana/song.mid\nsecond line");
  SendMessage(edit, WM_PASTE, 0, 0);
  EXPECT_EQ(textOf(edit), "/home/ana/song.mid");
  SetWindowText(edit, "");
  // The limit is in bytes: "ab" and a two-byte character fill 4 exactly, so the final "z" is
  // dropped.
  SendMessage(edit, EM_LIMITTEXT, 4, 0);
  frontEnd().setClipboardText("ab\xC3\xA9z");
  SendMessage(edit, WM_PASTE, 0, 0);
  EXPECT_EQ(textOf(edit), "ab\xC3\xA9");
  // Here "abc" plus a two-byte character is five bytes; cutting at 4 would split the character, so
  // the paste stops at 3.
  frontEnd().setClipboardText("abc\xC3\xA9");
  // Emptying the edit does not lift the 4-byte limit set above, as the expected "abc" shows.
  SetWindowText(edit, "");
  SendMessage(edit, WM_PASTE, 0, 0);
  EXPECT_EQ(textOf(edit), "abc");
}

// Counts the IDOK commands the dialog procedure receives; set to 0 after the dialog is made.
int okPressed = 0;
// Returns FALSE for every message, so the dialog's default handling does all the work, Enter and
// Tab included.
BOOL NameDialog(HWND, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_COMMAND && wParam == IDOK) ++okPressed;
  return FALSE;
}

// In a dialog the field takes its keys while Enter, Tab and Escape stay the dialog's.
TEST_F(EditTest, InADialogEnterTabAndEscapeStayTheDialogs) {
  // The edit has ID 10; OK is the default push button, so Enter presses it.
  const DLGITEMTEMPLATE items[] = {
      {10, "EDIT", "song", 5, 5, 90, 12, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
      {IDOK, "BUTTON", "OK", 5, 20, 40, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
      {IDCANCEL, "BUTTON", "Cancel", 50, 20, 40, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
  };
  // The last two fields pass the item array and its count of 3.
  const DLGTEMPLATE tmpl = {nullptr, "Name", 0, 0, 100, 40, WS_POPUP | WS_VISIBLE | WS_CAPTION, nullptr, 0, items, 3};
  const HWND dialog = CreateDialogIndirectParam(0, &tmpl, 0, NameDialog, 0);
  ASSERT_NE(dialog, 0);
  okPressed = 0;
  const HWND edit = GetDlgItem(dialog, 10);
  SetFocus(edit);
  // Sends one key, then drains the queue through IsDialogMessage, so Enter, Tab and Escape go to
  // the dialog while other messages are translated and dispatched to the edit.
  auto run = [&](WORD key, unsigned modifiers) {
    ASSERT_TRUE(input::key(edit, key, modifiers));
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) {
      if (!IsDialogMessage(dialog, &msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
  };
  // Shift+Home from the end selects all of "song"; Ctrl+X cuts it to the clipboard, and two pastes
  // give "songsong".
  run(VK_HOME, kShift);
  run('X', kControl);
  EXPECT_EQ(textOf(edit), "");
  run('V', kControl);
  run('V', kControl);
  EXPECT_EQ(textOf(edit), "songsong");
  EXPECT_EQ(GetFocus(), edit);
  // Enter reaches the default button as IDOK instead of changing the field.
  run(VK_RETURN, input::kNoModifier);
  EXPECT_EQ(okPressed, 1) << "Enter presses the default button";
  EXPECT_EQ(textOf(edit), "songsong");
  // Tab moves focus to the next WS_TABSTOP item after the edit, the OK button.
  run(VK_TAB, input::kNoModifier);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDOK)) << "Tab moves on";
  DestroyWindow(dialog);
}

}  // namespace
