// The program's items of a window's system menu: which windows have one, the
// items in the model, and the command an item sends when it is picked.
#include "platform/ui/system_menu.h"

#include <gtest/gtest.h>

#include "platform/ui/input.h"
#include "platform/ui/window.h"
#include "platform/ui/window_model.h"
#include "support/recording_window.h"
#include "support/ui_test_fixture.h"

using vellato::platform::MenuItem;
using vellato::platform::WindowModel;
using vellato::testing::RecordedMessage;
using vellato::testing::RecordingWindow;

namespace {

namespace input = vellato::platform::input;

class SystemMenu : public vellato::testing::UiTest {
 protected:
  // A shown top-level window with a system menu.
  HWND shown(RecordingWindow& w) {
    // systemMenuCommand refuses hidden windows (see 474), so tests show the window before they
    // pick an item.
    ShowWindow(w.hwnd(), SW_SHOW);
    return w.hwnd();
  }
  std::vector<RecordedMessage> commands(RecordingWindow& w) {
    // The command is posted rather than sent, so the queue must be pumped before the window has
    // recorded it.
    RecordingWindow::pump();
    return w.only({WM_SYSCOMMAND});
  }
};

// Program command ids; 0x0120 is used below as an id that no item has.
constexpr UINT kRender = 0x0100;
constexpr UINT kOther = 0x0110;

TEST_F(SystemMenu, OnlyTopLevelWindowsWithASystemMenuHaveOne) {
  RecordingWindow top(0, 0, WS_SYSMENU);
  RecordingWindow plain;
  RecordingWindow child(top.hwnd(), 5, WS_SYSMENU);
  // The menu handle is the window's own handle, so a window handle can be passed straight to the
  // menu calls at 416 to 418.
  EXPECT_EQ(GetSystemMenu(top.hwnd(), FALSE), top.hwnd());
  // The cases are a window without WS_SYSMENU, a child that has WS_SYSMENU, handle 0 and a handle
  // with no window. Each has no menu, so appending fails, and EnableMenuItem and CheckMenuItem
  // return -1.
  for (HWND none : {plain.hwnd(), child.hwnd(), HWND{0}, HWND{0x7777}}) {
    EXPECT_EQ(GetSystemMenu(none, FALSE), 0) << none;
    EXPECT_FALSE(AppendMenu(none, MF_STRING, kRender, "x")) << none;
    EXPECT_EQ(EnableMenuItem(none, kRender, MF_GRAYED), -1) << none;
    EXPECT_EQ(CheckMenuItem(none, kRender, MF_CHECKED), -1) << none;
  }
}

TEST_F(SystemMenu, ItemsKeepTheirOrderAndState) {
  RecordingWindow w(0, 0, WS_SYSMENU);
  const HMENU menu = GetSystemMenu(w.hwnd(), FALSE);
  // The text is stored byte for byte, including the & and the UTF-8 ellipsis.
  EXPECT_TRUE(AppendMenu(menu, MF_STRING, kRender, "&Render to WAV\xE2\x80\xA6"));
  EXPECT_TRUE(AppendMenu(menu, MF_SEPARATOR, 0, nullptr));
  EXPECT_TRUE(AppendMenu(menu, MF_STRING | MF_GRAYED, kOther, "Other"));
  // Ids of the system's own SC_ commands are refused.
  EXPECT_FALSE(AppendMenu(menu, MF_STRING, SC_CLOSE, "Close")) << "the system's own IDs";
  // An MF_STRING item needs text; a null pointer is refused.
  EXPECT_FALSE(AppendMenu(menu, MF_STRING, kOther, nullptr));
  const std::vector<MenuItem>& items = WindowModel::find(w.hwnd())->systemMenu();
  // Three items: the two refused appends added nothing.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].text, "&Render to WAV\xE2\x80\xA6");
  EXPECT_FALSE(items[0].grayed);
  EXPECT_TRUE(items[1].separator);
  EXPECT_TRUE(items[2].grayed);
  // EnableMenuItem returns the item's state before the change, so a repeated call reports
  // MF_ENABLED.
  EXPECT_EQ(EnableMenuItem(menu, kOther, MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(EnableMenuItem(menu, kOther, MF_ENABLED), MF_ENABLED);
  EXPECT_EQ(EnableMenuItem(menu, 0x0120, MF_GRAYED), -1);
  // Resetting with TRUE returns 0 and clears every item the program added.
  EXPECT_EQ(GetSystemMenu(w.hwnd(), TRUE), 0);
  EXPECT_TRUE(WindowModel::find(w.hwnd())->systemMenu().empty());
}

// A check mark is the item's own state, set at the start or later and kept
// apart from the greying.
TEST_F(SystemMenu, CheckMarksFollowTheProgram) {
  RecordingWindow w(0, 0, WS_SYSMENU);
  const HMENU menu = GetSystemMenu(w.hwnd(), FALSE);
  EXPECT_TRUE(AppendMenu(menu, MF_STRING | MF_CHECKED, kRender, "Repeat"));
  EXPECT_TRUE(AppendMenu(menu, MF_STRING | MF_GRAYED, kOther, "Shuffle"));
  // A reference into the model's list; 456 reads it again after CheckMenuItem, which shows the
  // items change in place.
  const std::vector<MenuItem>& items = WindowModel::find(w.hwnd())->systemMenu();
  EXPECT_TRUE(items[0].checked);
  EXPECT_FALSE(items[1].checked);
  // CheckMenuItem returns the check state before the change, as EnableMenuItem does.
  EXPECT_EQ(CheckMenuItem(menu, kRender, MF_UNCHECKED), MF_CHECKED);
  EXPECT_EQ(CheckMenuItem(menu, kRender, MF_UNCHECKED), MF_UNCHECKED);
  // A greyed item can still be checked.
  EXPECT_EQ(CheckMenuItem(menu, kOther, MF_CHECKED), MF_UNCHECKED);
  EXPECT_TRUE(items[1].checked);
  EXPECT_TRUE(items[1].grayed) << "the check leaves the greying";
  EXPECT_EQ(EnableMenuItem(menu, kOther, MF_ENABLED), MF_GRAYED);
  EXPECT_TRUE(items[1].checked) << "the greying leaves the check";
  EXPECT_EQ(CheckMenuItem(menu, 0x0120, MF_CHECKED), -1);
  EXPECT_EQ(GetSystemMenu(w.hwnd(), TRUE), 0);
  EXPECT_TRUE(WindowModel::find(w.hwnd())->systemMenu().empty());
}

// Picked, an item posts WM_SYSCOMMAND with its ID, as the caption bar's
// commands come; a greyed item, one the window lacks, or a disabled or
// hidden window posts nothing.
TEST_F(SystemMenu, PickingAnItemPostsItsCommand) {
  RecordingWindow w(0, 0, WS_SYSMENU);
  const HMENU menu = GetSystemMenu(w.hwnd(), FALSE);
  AppendMenu(menu, MF_STRING, kRender, "Render");
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_STRING | MF_GRAYED, kOther, "Other");
  // Refused while the window is hidden, before any other condition is tried.
  EXPECT_FALSE(input::systemMenuCommand(w.hwnd(), kRender)) << "hidden";
  shown(w);
  EXPECT_TRUE(input::systemMenuCommand(w.hwnd(), kRender));
  // Exactly one WM_SYSCOMMAND, sent through the queue, with the item's id in wParam and 0 in
  // lParam.
  EXPECT_EQ(commands(w), (std::vector<RecordedMessage>{{w.hwnd(), WM_SYSCOMMAND, kRender, 0, true}}));
  w.clear();
  EXPECT_FALSE(input::systemMenuCommand(w.hwnd(), kOther)) << "greyed";
  // Id 0 belongs to the separator, which cannot be picked.
  EXPECT_FALSE(input::systemMenuCommand(w.hwnd(), 0)) << "a separator";
  EXPECT_FALSE(input::systemMenuCommand(w.hwnd(), 0x0120)) << "no such item";
  EnableWindow(w.hwnd(), FALSE);
  // A disabled window refuses even an enabled item.
  EXPECT_FALSE(input::systemMenuCommand(w.hwnd(), kRender)) << "disabled";
  EnableWindow(w.hwnd(), TRUE);
  EnableMenuItem(menu, kOther, MF_ENABLED);
  // Once enabled, the formerly greyed item posts its command.
  EXPECT_TRUE(input::systemMenuCommand(w.hwnd(), kOther));
  EXPECT_EQ(commands(w), (std::vector<RecordedMessage>{{w.hwnd(), WM_SYSCOMMAND, kOther, 0, true}}));
  EXPECT_TRUE(IsWindow(w.hwnd())) << "DefWindowProc leaves a program's command alone";
}

}  // namespace
