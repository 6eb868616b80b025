// A dialog's keyboard, as users expect of one: Tab and Shift+Tab, the arrow
// keys in a radio group and on scroll bars, Alt with a mnemonic; hidden
// template controls and shade frames take none of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/input.h"
#include "platform/ui/window.h"
#include "support/ui_test_fixture.h"

namespace input = vellato::platform::input;

namespace {

enum : int16_t {
  kLabel = 10,
  kName,
  kFrame,
  kRadioA,
  kRadioB,
  kRadioC,
  kApply,
  kDisabled,
  kHidden,
  kSpin,
  kBar,
  kShade,
  kLast,
  kApplyLater
};

const DLGITEMTEMPLATE kItems[] = {
    {kLabel, "STATIC", "&Name", 5, 5, 30, 9, WS_VISIBLE | SS_LEFT},
    {kName, "EDIT", "", 40, 4, 60, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP},
    {kFrame, "BorShade", "&Volume", 5, 20, 100, 50, WS_VISIBLE | BS_GROUPBOX},
    {kRadioA, "BUTTON", "&Normal", 10, 30, 40, 10, WS_VISIBLE | BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP},
    {kRadioB, "BUTTON", "&Soft", 10, 42, 40, 10, WS_VISIBLE | BS_AUTORADIOBUTTON | WS_TABSTOP},
    {kRadioC, "BUTTON", "&Mute", 10, 54, 40, 10, WS_VISIBLE | BS_AUTORADIOBUTTON | WS_TABSTOP},
    {kApply, "BUTTON", "&Apply", 110, 5, 40, 14, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {kDisabled, "BUTTON", "&Skip", 110, 22, 40, 14, WS_VISIBLE | WS_DISABLED | BS_PUSHBUTTON | WS_TABSTOP},
    {kHidden, "BUTTON", "&Hidden", 110, 39, 40, 14, BS_PUSHBUTTON | WS_TABSTOP},
    {kSpin, "SCROLLBAR", "", 60, 30, 10, 12, WS_VISIBLE | SBS_VERT | WS_TABSTOP},
    {kBar, "SCROLLBAR", "", 5, 75, 100, 9, WS_VISIBLE | SBS_HORZ | WS_TABSTOP},
    // A shade frame whose template calls it a push button.
    {kShade, "BorShade", "", 110, 56, 40, 14, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP},
    {kLast, "BUTTON", "&Skip later", 110, 73, 40, 14, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP},
    {kApplyLater, "BUTTON", "&Apply later", 60, 75, 40, 14, WS_VISIBLE | WS_DISABLED | BS_PUSHBUTTON | WS_TABSTOP},
};
const DLGTEMPLATE kTemplate = {"bordlg",
                               "Keys",
                               0,
                               0,
                               160,
                               95,
                               WS_POPUP | WS_VISIBLE | WS_CAPTION,
                               nullptr,
                               0,
                               kItems,
                               sizeof kItems / sizeof kItems[0]};

// What the dialog heard: button clicks and scroll codes, by control.
std::vector<std::string> heard;

BOOL keysProc(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND && HIWORD(static_cast<DWORD>(lParam)) == BN_CLICKED) {
    heard.push_back("click " + std::to_string(wParam));
  }
  if (msg == WM_VSCROLL || msg == WM_HSCROLL) {
    heard.push_back("scroll " + std::to_string(GetDlgCtrlID(HIWORD(static_cast<DWORD>(lParam)))) + " " +
                    std::to_string(wParam));
  }
  return msg == WM_INITDIALOG ? TRUE : FALSE;
}

class DialogKeyboardTest : public vellato::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    heard.clear();
    dialog_ = CreateDialogIndirectParam(0, &kTemplate, 0, keysProc, 0);
    ASSERT_NE(dialog_, 0);
    CheckRadioButton(dialog_, kRadioA, kRadioC, kRadioB);
    heard.clear();
  }
  HWND item(int16_t id) const { return GetDlgItem(dialog_, id); }
  int16_t focus() const { return GetDlgCtrlID(GetFocus()); }
  // The keys go where the focus is, as a keyboard sends them.
  void press(WORD key, unsigned modifiers = input::kNoModifier) {
    ASSERT_TRUE(input::key(GetFocus() != 0 ? GetFocus() : dialog_, key, modifiers));
    pump();
  }
  void pump() {
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) {
      if (!IsDialogMessage(dialog_, &msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
  }
  HWND dialog_ = 0;
};

TEST_F(DialogKeyboardTest, TabAndShiftTabTakeARadioGroupAsOneStop) {
  SetFocus(item(kName));
  const std::vector<int16_t> forward = {kRadioB, kApply, kSpin, kBar, kLast, kName, kRadioB};
  for (int16_t expected : forward) {
    press(VK_TAB);
    EXPECT_EQ(focus(), expected);
  }
  const std::vector<int16_t> backward = {kName, kLast, kBar, kSpin, kApply, kRadioB};
  for (int16_t expected : backward) {
    press(VK_TAB, input::kShift);
    EXPECT_EQ(focus(), expected);
  }
  EXPECT_EQ(GetKeyState(VK_SHIFT), 0);  // let go with the key
  EXPECT_TRUE(heard.empty());
}

TEST_F(DialogKeyboardTest, ArrowsMoveThroughTheRadioGroupAndChoose) {
  SetFocus(item(kRadioB));
  struct Step {
    WORD key;
    int16_t chosen;
  };
  for (const Step& s :
       {Step{VK_DOWN, kRadioC}, Step{VK_RIGHT, kRadioA}, Step{VK_UP, kRadioC}, Step{VK_LEFT, kRadioB}}) {
    heard.clear();
    press(s.key);
    EXPECT_EQ(focus(), s.chosen);
    EXPECT_EQ(IsDlgButtonChecked(dialog_, s.chosen), BST_CHECKED);
    EXPECT_EQ(heard, (std::vector<std::string>{"click " + std::to_string(s.chosen)}));
  }
  // Off a radio group the arrows do nothing of the dialog's.
  SetFocus(item(kApply));
  heard.clear();
  press(VK_DOWN);
  EXPECT_EQ(focus(), kApply);
  EXPECT_TRUE(heard.empty());
}

TEST_F(DialogKeyboardTest, AltWithAMnemonic) {
  struct Case {
    const char* name;
    int16_t focusBefore;
    WORD letter;
    int16_t focusAfter;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {"a push button is pressed", kName, 'A', kApply, {"click 16"}},
      {"a radio button is chosen", kName, 'M', kRadioC, {"click 15"}},
      {"a label leads to the control after it", kApply, 'N', kName, {}},
      {"a frame leads to its group's chosen button", kName, 'V', kRadioB, {}},
      // A is Apply's alone: the disabled Apply later does not count.
      {"a disabled button shares no letter", kRadioA, 'A', kApply, {"click 16"}},
      // Soft and Skip later share S (Skip is disabled): the letter goes from one to the next, pressing neither.
      {"a shared letter moves to the first after the focus", kName, 'S', kRadioB, {}},
      {"and then to the next", kRadioB, 'S', kLast, {}},
      {"and round again", kLast, 'S', kRadioB, {}},
      {"a letter nobody has does nothing", kName, 'Q', kName, {}},
      {"hidden controls have no mnemonic", kName, 'H', kName, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CheckRadioButton(dialog_, kRadioA, kRadioC, kRadioB);
    SetFocus(item(c.focusBefore));
    heard.clear();
    press(c.letter, input::kAlt);
    EXPECT_EQ(focus(), c.focusAfter);
    EXPECT_EQ(heard, c.heard);
  }
  EXPECT_EQ(GetKeyState(VK_MENU), 0);
}

TEST_F(DialogKeyboardTest, ScrollBarsAnswerTheArrowKeysAsTheirArrows) {
  SetFocus(item(kSpin));
  press(VK_UP);
  press(VK_DOWN);
  // Held down: the key repeats, and letting go ends the gesture once.
  ASSERT_TRUE(input::keyDown(item(kSpin), VK_UP));
  ASSERT_TRUE(input::keyDown(item(kSpin), VK_UP, input::kNoModifier, true));
  ASSERT_TRUE(input::keyDown(item(kSpin), VK_UP, input::kNoModifier, true));
  ASSERT_TRUE(input::keyUp(item(kSpin), VK_UP));
  pump();
  const std::string spin = "scroll " + std::to_string(kSpin) + " ";
  EXPECT_EQ(heard, (std::vector<std::string>{spin + "0", spin + "8", spin + "1", spin + "8", spin + "0", spin + "0",
                                             spin + "0", spin + "8"}));
  heard.clear();
  SetFocus(item(kBar));
  press(VK_RIGHT);
  press(VK_LEFT);
  const std::string bar = "scroll " + std::to_string(kBar) + " ";
  EXPECT_EQ(heard, (std::vector<std::string>{bar + "1", bar + "8", bar + "0", bar + "8"}));
  // A key let go that the bar never saw go down ends nothing.
  heard.clear();
  ASSERT_TRUE(input::keyUp(item(kBar), VK_RIGHT));
  pump();
  EXPECT_TRUE(heard.empty());
}

// Keys typed faster than the program reads them each reach the control that
// the keys before them left the focus on.
TEST_F(DialogKeyboardTest, KeysTypedAheadFollowTheFocus) {
  SetFocus(item(kRadioB));
  for (WORD key : {WORD{VK_TAB}, WORD{VK_SPACE}}) {
    ASSERT_TRUE(input::focusKeyDown(dialog_, key));
    ASSERT_TRUE(input::focusKeyUp(dialog_, key));
  }
  pump();
  EXPECT_EQ(focus(), kApply);
  EXPECT_EQ(heard, (std::vector<std::string>{"click " + std::to_string(kApply)}));
}

TEST_F(DialogKeyboardTest, HiddenControlsAndShadeFrames) {
  EXPECT_FALSE(IsWindowVisible(item(kHidden)));
  EXPECT_TRUE(IsWindowVisible(item(kApply)));
  EXPECT_EQ(GetWindowLong(item(kShade), GWL_STYLE) & BS_TYPEMASK, static_cast<DWORD>(BS_GROUPBOX));
  // A frame takes no click and no focus.
  ASSERT_TRUE(input::click(item(kShade)));
  pump();
  EXPECT_TRUE(heard.empty());
  EXPECT_NE(GetFocus(), item(kShade));
  ShowWindow(item(kHidden), SW_SHOW);
  ASSERT_TRUE(input::click(item(kHidden)));
  pump();
  EXPECT_EQ(heard, (std::vector<std::string>{"click " + std::to_string(kHidden)}));
}

}  // namespace
