// Standard controls: what each gesture makes the parent receive, as tables.
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/dialog.h"
#include "platform/ui/input.h"
#include "platform/ui/window.h"
#include "platform/ui/window_model.h"
#include "support/recording_window.h"
#include "support/ui_test_fixture.h"

namespace input = vellato::platform::input;
using vellato::platform::WindowModel;
using vellato::testing::RecordedMessage;
using vellato::testing::RecordingWindow;

namespace {

class ControlsTest : public vellato::testing::UiTest {};

// Compile-time checks that these message and notification codes keep these numeric values.
static_assert(LB_ADDSTRING == 0x401 && LB_RESETCONTENT == 1029 && LB_GETCOUNT == 0x40C && LB_SETTOPINDEX == 0x418);
static_assert(CBN_SELENDOK == 9 && LBN_SELCHANGE == 1 && BN_CLICKED == 0);

// Every control is created with this id, and each WM_COMMAND the parent records must carry it in
// wParam.
constexpr UINT kId = 40;

// What the parent hears: WM_COMMAND with a notification, or a scroll message
// with its code and thumb position.
struct Heard {
  UINT message;
  // For WM_COMMAND the notification code; for scroll messages the scroll code taken from wParam.
  WORD code;
  // The thumb position from a scroll message's low word. It is always 0 for WM_COMMAND.
  int16_t pos;
  // The defaulted comparison lets EXPECT_EQ compare whole vectors; the stream operator below
  // prints the entries that differ.
  bool operator==(const Heard&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Heard& h) {
  return out << "{0x" << std::hex << h.message << std::dec << " code " << h.code << " pos " << h.pos << "}";
}
// Builds entries the same way the loop below builds them from recorded messages, so the two
// compare equal.
constexpr Heard cmd(WORD code) { return {WM_COMMAND, code, 0}; }
constexpr Heard vscroll(WORD code, int16_t pos = 0) { return {WM_VSCROLL, code, pos}; }
constexpr Heard hscroll(WORD code, int16_t pos = 0) { return {WM_HSCROLL, code, pos}; }

// setup runs before the parent's record is cleared, so messages it causes are never compared.
// check runs after the gesture.
struct ControlCase {
  const char* name;
  const char* className;
  DWORD style;
  const char* text;
  std::function<void(HWND)> setup;
  std::function<bool(HWND)> gesture;
  bool accepted;  // the input API took the gesture
  std::vector<Heard> heard;
  std::function<void(HWND)> check;  // state afterwards
};

// Adds the same three items in the same order, so indexes 0, 1 and 2 mean Piano, Organ and
// Strings. msg is the list or combo add message.
void addItems(HWND h, UINT msg) {
  for (const char* s : {"Piano", "Organ", "Strings"}) SendMessage(h, msg, 0, PointerParam(s));
}

// Compares the BM_GETCHECK result; the three-state case expects 2.
void expectChecked(HWND h, int16_t state) { EXPECT_EQ(SendMessage(h, BM_GETCHECK, 0, 0), state); }
void expectText(HWND h, const char* text) {
  char buffer[64];
  GetWindowText(h, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, text);
}

TEST_F(ControlsTest, GesturesNotifyTheParentAsTheRealControlWould) {
  const auto none = [](HWND) {};
  // An automatic three-state box clicked while checked moves to 2. Picking the item already
  // selected sends no LBN_SELCHANGE, and a combo skips CBN_SELCHANGE but still opens, confirms and
  // closes. A dragged thumb reports 40 yet leaves the position at 0.
  const ControlCase cases[] = {
      {"push button", "BUTTON", BS_PUSHBUTTON, "Play", none, input::click, true, {cmd(BN_CLICKED)}, none},
      {"default push button", "BorBtn", BS_DEFPUSHBUTTON, "OK", none, input::click, true, {cmd(BN_CLICKED)}, none},
      {"disabled button", "BUTTON", BS_PUSHBUTTON | WS_DISABLED, "Stop", none, input::click, false, {}, none},
      {"space on a button",
       "BUTTON",
       BS_PUSHBUTTON,
       "Play",
       none,
       [](HWND h) { return input::key(h, VK_SPACE); },
       true,
       {cmd(BN_CLICKED)},
       none},
      {"automatic check box",
       "BUTTON",
       BS_AUTOCHECKBOX,
       "Mute",
       none,
       input::click,
       true,
       {cmd(BN_CLICKED)},
       [](HWND h) { expectChecked(h, BST_CHECKED); }},
      {"automatic check box, checked",
       "BorCheck",
       BS_AUTOCHECKBOX,
       "Mute",
       [](HWND h) { SendMessage(h, BM_SETCHECK, BST_CHECKED, 0); },
       input::click,
       true,
       {cmd(BN_CLICKED)},
       [](HWND h) { expectChecked(h, BST_UNCHECKED); }},
      {"plain check box leaves the mark to the program",
       "BUTTON",
       BS_CHECKBOX,
       "Debug",
       none,
       input::click,
       true,
       {cmd(BN_CLICKED)},
       [](HWND h) { expectChecked(h, BST_UNCHECKED); }},
      {"automatic three-state",
       "BUTTON",
       BS_AUTO3STATE,
       "x",
       [](HWND h) { SendMessage(h, BM_SETCHECK, BST_CHECKED, 0); },
       input::click,
       true,
       {cmd(BN_CLICKED)},
       [](HWND h) { expectChecked(h, 2); }},
      {"group box", "BorShade", BS_GROUPBOX, "File", none, input::click, true, {}, none},
      {"static", "STATIC", SS_CENTER, "Length", none, input::click, true, {}, none},
      {"edit typing",
       "EDIT",
       ES_LEFT,
       "",
       none,
       [](HWND h) { return input::text(h, "ab"); },
       true,
       {cmd(EN_UPDATE), cmd(EN_CHANGE), cmd(EN_UPDATE), cmd(EN_CHANGE)},
       [](HWND h) { expectText(h, "ab"); }},
      {"edit backspace",
       "EDIT",
       ES_LEFT,
       "12",
       none,
       [](HWND h) { return input::key(h, VK_BACK); },
       true,
       {cmd(EN_UPDATE), cmd(EN_CHANGE)},
       [](HWND h) { expectText(h, "1"); }},
      {"edit ignores Enter",
       "EDIT",
       ES_LEFT,
       "7",
       none,
       [](HWND h) { return input::key(h, VK_RETURN); },
       true,
       {},
       [](HWND h) { expectText(h, "7"); }},
      {"edit click takes the focus", "EDIT", ES_LEFT, "", none, input::click, true, {cmd(EN_SETFOCUS)}, none},
      {"read-only edit",
       "EDIT",
       ES_READONLY,
       "100",
       none,
       [](HWND h) { return input::text(h, "5"); },
       true,
       {},
       [](HWND h) { expectText(h, "100"); }},
      {"disabled edit",
       "EDIT",
       WS_DISABLED,
       "120",
       none,
       [](HWND h) { return input::text(h, "5"); },
       false,
       {},
       [](HWND h) { expectText(h, "120"); }},
      {"list pick",
       "LISTBOX",
       LBS_NOTIFY,
       "",
       [](HWND h) { addItems(h, LB_ADDSTRING); },
       [](HWND h) { return input::chooseItem(h, 1); },
       true,
       {cmd(LBN_SELCHANGE)},
       [](HWND h) { EXPECT_EQ(SendMessage(h, LB_GETCURSEL, 0, 0), 1); }},
      {"list pick without notify style",
       "LISTBOX",
       0,
       "",
       [](HWND h) { addItems(h, LB_ADDSTRING); },
       [](HWND h) { return input::chooseItem(h, 2); },
       true,
       {},
       [](HWND h) { EXPECT_EQ(SendMessage(h, LB_GETCURSEL, 0, 0), 2); }},
      {"list pick of the selected item",
       "LISTBOX",
       LBS_NOTIFY,
       "",
       [](HWND h) {
         // Item 1 is already selected, so choosing it again changes nothing and the parent hears
         // nothing.
         addItems(h, LB_ADDSTRING);
         SendMessage(h, LB_SETCURSEL, 1, 0);
       },
       [](HWND h) { return input::chooseItem(h, 1); },
       true,
       {},
       none},
      {"list double click",
       "LISTBOX",
       LBS_NOTIFY,
       "",
       [](HWND h) { addItems(h, LB_ADDSTRING); },
       [](HWND h) { return input::chooseItem(h, 0, true); },
       true,
       {cmd(LBN_SELCHANGE), cmd(LBN_DBLCLK)},
       none},
      {"list arrow down",
       "LISTBOX",
       LBS_NOTIFY,
       "",
       [](HWND h) {
         // Selecting item 0 first means the down arrow moves the selection to 1.
         addItems(h, LB_ADDSTRING);
         SendMessage(h, LB_SETCURSEL, 0, 0);
       },
       [](HWND h) { return input::key(h, VK_DOWN); },
       true,
       {cmd(LBN_SELCHANGE)},
       [](HWND h) { EXPECT_EQ(SendMessage(h, LB_GETCURSEL, 0, 0), 1); }},
      {"list pick past the end",
       "LISTBOX",
       LBS_NOTIFY,
       "",
       [](HWND h) { addItems(h, LB_ADDSTRING); },
       [](HWND h) { return input::chooseItem(h, 3); },
       false,
       {},
       none},
      {"combo pick",
       "COMBOBOX",
       CBS_DROPDOWNLIST,
       "",
       [](HWND h) { addItems(h, CB_ADDSTRING); },
       [](HWND h) { return input::chooseItem(h, 2); },
       true,
       {cmd(CBN_DROPDOWN), cmd(CBN_SELCHANGE), cmd(CBN_SELENDOK), cmd(CBN_CLOSEUP)},
       [](HWND h) {
         // Index 2 is Strings, and the combo's text follows the selection.
         EXPECT_EQ(SendMessage(h, CB_GETCURSEL, 0, 0), 2);
         expectText(h, "Strings");
       }},
      {"combo pick of the selected item",
       "COMBOBOX",
       CBS_DROPDOWNLIST,
       "",
       [](HWND h) {
         // With item 0 already current, choosing it again skips CBN_SELCHANGE.
         addItems(h, CB_ADDSTRING);
         SendMessage(h, CB_SETCURSEL, 0, 0);
       },
       [](HWND h) { return input::chooseItem(h, 0); },
       true,
       {cmd(CBN_DROPDOWN), cmd(CBN_SELENDOK), cmd(CBN_CLOSEUP)},
       none},
      {"spin arrow held",
       "SCROLLBAR",
       SBS_VERT,
       "",
       none,
       [](HWND h) { return input::holdArrow(h, SB_LINEUP, 3); },
       true,
       {vscroll(SB_LINEUP), vscroll(SB_LINEUP), vscroll(SB_LINEUP), vscroll(SB_ENDSCROLL)},
       none},
      {"spin arrow down once",
       "SCROLLBAR",
       SBS_VERT,
       "",
       none,
       [](HWND h) { return input::holdArrow(h, SB_LINEDOWN, 1); },
       true,
       {vscroll(SB_LINEDOWN), vscroll(SB_ENDSCROLL)},
       none},
      {"thumb dragged",
       "SCROLLBAR",
       SBS_HORZ,
       "",
       none,
       [](HWND h) { return input::dragThumb(h, 40); },
       true,
       {hscroll(SB_THUMBTRACK, 40), hscroll(SB_THUMBPOSITION, 40), hscroll(SB_ENDSCROLL)},
       [](HWND h) { EXPECT_EQ(GetScrollPos(h, SB_CTL), 0); }},  // the program moves the thumb
      {"page down",
       "SCROLLBAR",
       SBS_HORZ,
       "",
       none,
       [](HWND h) { return input::scroll(h, SB_PAGEDOWN, 99); },
       true,
       {hscroll(SB_PAGEDOWN)},
       none},
  };
  for (const ControlCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh UI state, so a control left over from an earlier case cannot
    // answer.
    vellato::testapi::resetUi();
    RecordingWindow parent;
    // The parent must be shown, because input is refused while any window in the chain is hidden.
    ShowWindow(parent.hwnd(), SW_SHOW);
    // WS_CHILD and WS_VISIBLE are added to every style, and kId goes in as the control's id.
    const HWND control = CreateWindow(c.className, c.text, c.style | WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, parent.hwnd(),
                                      kId, 0, nullptr);
    ASSERT_NE(control, 0);
    c.setup(control);
    // Drops what creation and setup produced, so only the gesture's messages are compared.
    parent.clear();
    EXPECT_EQ(c.gesture(control), c.accepted);
    // Delivers anything the gesture left queued before the record is read.
    RecordingWindow::pump();
    std::vector<Heard> heard;
    for (const RecordedMessage& m : parent.only({WM_COMMAND, WM_HSCROLL, WM_VSCROLL})) {
      // WM_COMMAND carries the control handle in the low word and the code in the high word.
      // Scroll messages carry the position low and the handle high.
      const auto lParam = static_cast<DWORD>(m.lParam);
      if (m.message == WM_COMMAND) {
        EXPECT_EQ(m.wParam, kId);
        EXPECT_EQ(LOWORD(lParam), control);
        heard.push_back(cmd(HIWORD(lParam)));
      } else {
        EXPECT_EQ(HIWORD(lParam), control);
        heard.push_back({m.message, m.wParam, static_cast<int16_t>(LOWORD(lParam))});
      }
      // Every notification must be sent directly, never posted.
      EXPECT_FALSE(m.posted);
    }
    // Order counts: the edit case expects EN_UPDATE before EN_CHANGE for each of the two
    // characters.
    EXPECT_EQ(heard, c.heard);
    c.check(control);
  }
}

TEST_F(ControlsTest, AutomaticRadioButtonsClearTheirGroupOnly) {
  RecordingWindow parent;
  ShowWindow(parent.hwnd(), SW_SHOW);
  auto radio = [&](UINT id, DWORD extra) {
    return CreateWindow("BorRadio", "", BS_AUTORADIOBUTTON | WS_CHILD | WS_VISIBLE | extra, 0, 0, 9, 9, parent.hwnd(),
                        id, 0, nullptr);
  };
  // WS_GROUP starts a group. a2 and a3 join a1's group, and b1 starts a second one.
  const HWND a1 = radio(1, WS_GROUP);
  const HWND a2 = radio(2, 0);
  const HWND a3 = radio(3, 0);
  const HWND b1 = radio(4, WS_GROUP);
  // Checks id 1 and clears the others in 1 to 4. Id 4 is then checked on its own, so each group
  // starts with one button checked.
  CheckRadioButton(parent.hwnd(), 1, 4, 1);
  CheckDlgButton(parent.hwnd(), 4, BST_CHECKED);
  // Clicking a3 clears ids 1 and 2 in its own group but leaves id 4 in the other group checked.
  ASSERT_TRUE(input::click(a3));
  RecordingWindow::pump();
  EXPECT_EQ(IsDlgButtonChecked(parent.hwnd(), 1), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(parent.hwnd(), 2), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(parent.hwnd(), 3), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(parent.hwnd(), 4), BST_CHECKED);  // another group
  EXPECT_NE(a1, a2);
  EXPECT_NE(b1, 0);
}

// The list sorts without regard to case and puts an equal after its equal. Bass goes first at 0,
// piano lands at 2, and Organ at 2 behind organ, which pushes piano to 3.
TEST_F(ControlsTest, ListBoxMessagesKeepItemsSelectionAndData) {
  RecordingWindow parent;
  const HWND list = CreateWindow("LISTBOX", "", WS_CHILD | LBS_SORT, 0, 0, 50, 50, parent.hwnd(), 7, 0, nullptr);
  EXPECT_EQ(SendMessage(list, LB_ADDSTRING, 0, PointerParam("organ")), 0);
  EXPECT_EQ(SendMessage(list, LB_ADDSTRING, 0, PointerParam("Bass")), 0);
  EXPECT_EQ(SendMessage(list, LB_ADDSTRING, 0, PointerParam("piano")), 2);
  EXPECT_EQ(SendMessage(list, LB_ADDSTRING, 0, PointerParam("Organ")), 2);  // after its equal
  EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 4);
  char text[32];
  // Returns the length: index 1 is organ, 5 characters.
  EXPECT_EQ(SendMessage(list, LB_GETTEXT, 1, PointerParam(text)), 5);
  EXPECT_STREQ(text, "organ");
  // Index 4 is one past the last of four items.
  EXPECT_EQ(SendMessage(list, LB_GETTEXT, 4, PointerParam(text)), LB_ERR);
  EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 3, 0), 3);
  // Deleting index 0 returns the 3 items left, and the selected piano moves from 3 to 2.
  EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 0, 0), 3);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);  // followed its item
  // An out-of-range index clears the selection as well as failing.
  EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 9, 0), LB_ERR);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), -1);
  EXPECT_EQ(SendMessage(list, LB_SETITEMDATA, 1, 0x12345678), 0);
  EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 1, 0), 0x12345678);
  // With 3 items, 2 is the last valid top index and 3 fails.
  EXPECT_EQ(SendMessage(list, LB_SETTOPINDEX, 2, 0), 0);
  EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 2);
  EXPECT_EQ(SendMessage(list, LB_SETTOPINDEX, 3, 0), LB_ERR);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 0);
  // Emptying the list also returns its top index to 0, as the window's model shows.
  EXPECT_EQ(WindowModel::find(list)->topIndex(), 0);
  EXPECT_TRUE(parent.only({WM_COMMAND}).empty());  // the program's own changes notify nobody
}

TEST_F(ControlsTest, ComboBoxKeepsItemDataAndText) {
  RecordingWindow parent;
  const HWND combo =
      CreateWindow("COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 50, 50, parent.hwnd(), 112, 0, nullptr);
  addItems(combo, CB_ADDSTRING);
  // Item data keeps a negative value; index 5 is beyond the three items.
  EXPECT_EQ(SendMessage(combo, CB_SETITEMDATA, 2, -7), CB_OKAY);
  EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 2, 0), -7);
  EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 5, 0), CB_ERR);
  char text[32];
  // Returns the length of Organ, which is 5.
  EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, 1, PointerParam(text)), 5);
  EXPECT_STREQ(text, "Organ");
  // A drop-down list combo has no text until something is selected.
  EXPECT_EQ(GetWindowTextLength(combo), 0);
  SendMessage(combo, CB_SETCURSEL, 1, 0);
  expectText(combo, "Organ");
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 0);
  // Emptying the combo also clears its selection.
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
}

TEST_F(ControlsTest, ScrollRangeBoundsThePosition) {
  RecordingWindow parent;
  const HWND bar = CreateWindow("SCROLLBAR", "", WS_CHILD | SBS_HORZ, 0, 0, 50, 9, parent.hwnd(), 125, 0, nullptr);
  SetScrollRange(bar, SB_CTL, 0, 20, TRUE);
  // Each call returns the previous position: 0 first, then 15. 99 is clamped to the top of the
  // range, 20.
  EXPECT_EQ(SetScrollPos(bar, SB_CTL, 15, TRUE), 0);
  EXPECT_EQ(SetScrollPos(bar, SB_CTL, 99, TRUE), 15);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 20);
  // Shrinking the range to 0–5 pulls the position of 20 down to 5.
  SetScrollRange(bar, SB_CTL, 0, 5, TRUE);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 5);
  int16_t lo = -1;
  int16_t hi = -1;
  GetScrollRange(bar, SB_CTL, &lo, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 5);
  // Not a scroll bar, or not the control's own bar: nothing happens.
  EXPECT_EQ(SetScrollPos(parent.hwnd(), SB_CTL, 3, TRUE), 0);
  // SB_VERT is not the control's own bar, so the position stays 5.
  EXPECT_EQ(SetScrollPos(bar, SB_VERT, 3, TRUE), 0);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 5);
}

TEST_F(ControlsTest, InputNeedsAVisibleEnabledWindowChain) {
  RecordingWindow parent;
  const HWND button = CreateWindow("BUTTON", "x", WS_CHILD | WS_VISIBLE, 0, 0, 9, 9, parent.hwnd(), 1, 0, nullptr);
  // The button itself is visible, but its parent is hidden.
  EXPECT_FALSE(input::click(button));  // the parent is hidden
  ShowWindow(parent.hwnd(), SW_SHOW);
  EnableWindow(parent.hwnd(), FALSE);
  EXPECT_FALSE(input::click(button));
  EnableWindow(parent.hwnd(), TRUE);
  EXPECT_TRUE(input::click(button));
  EXPECT_FALSE(input::click(0x7777));
  // A button does not take list or scroll gestures.
  EXPECT_FALSE(input::chooseItem(button, 0));  // not a list
  EXPECT_FALSE(input::scroll(button, SB_LINEUP));
}

TEST_F(ControlsTest, WindowGesturesMoveMinimizeRestoreAndClose) {
  RecordingWindow w;
  ShowWindow(w.hwnd(), SW_SHOW);
  w.clear();
  ASSERT_TRUE(input::move(w.hwnd(), 120, 80));
  ASSERT_TRUE(input::minimize(w.hwnd()));
  RecordingWindow::pump();
  RECT r{};
  GetWindowRect(w.hwnd(), &r);
  EXPECT_EQ(r.left, 120);
  EXPECT_EQ(r.top, 80);
  EXPECT_TRUE(IsIconic(w.hwnd()));
  ASSERT_TRUE(input::restore(w.hwnd()));
  RecordingWindow::pump();
  EXPECT_FALSE(IsIconic(w.hwnd()));
  // Move sends WM_SYSCOMMAND then WM_MOVE. Minimize sends WM_SYSCOMMAND then WM_SIZE. Restore asks
  // WM_QUERYOPEN between its WM_SYSCOMMAND and its WM_SIZE.
  const std::vector<UINT> expected = {WM_SYSCOMMAND, WM_MOVE,      WM_SYSCOMMAND, WM_SIZE,
                                      WM_SYSCOMMAND, WM_QUERYOPEN, WM_SIZE};
  std::vector<UINT> got;
  for (const auto& m : w.messages()) got.push_back(m.message);
  EXPECT_EQ(got, expected);
  // The handle is kept because it is checked after the window has been closed.
  const HWND h = w.hwnd();
  ASSERT_TRUE(input::close(h));
  RecordingWindow::pump();
  EXPECT_FALSE(IsWindow(h));
}

// A window that answers the query-open message with 0 stays an icon; one
// that says yes is restored.
TEST_F(ControlsTest, OpeningAnIconAsksTheWindowFirst) {
  for (const LRESULT answer : {LRESULT{0}, LRESULT{1}}) {
    RecordingWindow w;
    // Only WM_QUERYOPEN gets the chosen answer; everything else goes to the default handling.
    w.setHandler([&](UINT msg, WPARAM wParam, LPARAM lParam) {
      return msg == WM_QUERYOPEN ? answer : DefWindowProc(w.hwnd(), msg, wParam, lParam);
    });
    // The window is created as an icon, and clearing the record keeps only the restore's messages.
    ShowWindow(w.hwnd(), SW_SHOWMINIMIZED);
    w.clear();
    ASSERT_TRUE(input::restore(w.hwnd()));
    RecordingWindow::pump();
    EXPECT_EQ(IsIconic(w.hwnd()) != FALSE, answer == 0) << answer;
    ASSERT_EQ(w.only({WM_QUERYOPEN}).size(), 1u) << answer;
    // The query is sent exactly once either way, but WM_SIZE follows only when the answer lets the
    // window open.
    EXPECT_EQ(w.only({WM_SIZE}).size(), answer == 0 ? 0u : 1u) << answer;
  }
}

}  // namespace
