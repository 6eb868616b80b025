// Windows of the model: creation, destruction order, state and its messages.
#include <gtest/gtest.h>

#include "platform/ui/input.h"
#include "platform/ui/window.h"
#include "platform/ui/window_model.h"
#include "support/recording_window.h"
#include "support/ui_test_fixture.h"

using vellato::platform::WindowModel;
using vellato::testing::RecordedMessage;
using vellato::testing::RecordingWindow;

namespace {

class WindowTest : public vellato::testing::UiTest {};

// Keeps only the message numbers, for tests that check order but not parameters.
std::vector<UINT> numbers(const std::vector<RecordedMessage>& messages) {
  std::vector<UINT> result;
  for (const auto& m : messages) result.push_back(m.message);
  return result;
}

TEST_F(WindowTest, CreationNeedsAKnownClassAndALiveParent) {
  EXPECT_EQ(CreateWindow("NoSuchClass", "", 0, 0, 0, 10, 10, 0, 0, 0, nullptr), 0);
  // The parent handle names no window, so creation fails.
  EXPECT_EQ(CreateWindow("BUTTON", "x", WS_CHILD, 0, 0, 10, 10, 0x7777, 1, 0, nullptr), 0);
  EXPECT_EQ(CreateWindow("BUTTON", "x", WS_CHILD, 0, 0, 10, 10, 0, 1, 0, nullptr), 0);  // a child needs a parent
  RecordingWindow parent;
  // Class names match without regard to case: "button" finds the built-in "BUTTON".
  const HWND button = CreateWindow("button", "OK", WS_CHILD | WS_VISIBLE, 5, 6, 40, 12, parent.hwnd(), 77, 0, nullptr);
  ASSERT_NE(button, 0);
  EXPECT_EQ(GetParent(button), parent.hwnd());
  EXPECT_EQ(GetDlgItem(parent.hwnd(), 77), button);
  EXPECT_EQ(GetDlgCtrlID(button), 77);
  EXPECT_EQ(GetDlgItem(parent.hwnd(), 78), 0);
  EXPECT_EQ(WindowModel::find(button)->kind(), vellato::platform::ControlKind::Button);
  // The parent was not cleared, so this WM_CREATE is its own; creating the child sent it nothing.
  EXPECT_EQ(numbers(parent.messages()), (std::vector<UINT>{WM_CREATE}));
}

TEST_F(WindowTest, RegisteringAClassTwiceFailsAndAClassInUseStays) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "VellatoPlain";
  EXPECT_TRUE(RegisterClass(&wc));
  // A second registration of the same name fails.
  EXPECT_FALSE(RegisterClass(&wc));
  // The class is found with its name in a different case.
  const HWND w = CreateWindow("VELLATOPLAIN", "", 0, 0, 0, 1, 1, 0, 0, 0, nullptr);
  ASSERT_NE(w, 0);
  // Unregistering fails while a window uses the class, succeeds once that window is gone, then
  // fails because the class no longer exists.
  EXPECT_FALSE(UnregisterClass("VellatoPlain", 0));
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClass("VellatoPlain", 0));
  EXPECT_FALSE(UnregisterClass("VellatoPlain", 0));
  WNDCLASS builtin{};
  builtin.lpfnWndProc = DefWindowProc;
  builtin.lpszClassName = "EDIT";
  // Built-in class names cannot be registered again.
  EXPECT_FALSE(RegisterClass(&builtin));
}

TEST_F(WindowTest, DestroyTakesChildrenFirstAndEachGetsDestroy) {
  std::vector<HWND> order;
  RecordingWindow top;
  RecordingWindow child(top.hwnd(), 1);
  RecordingWindow grandchild(child.hwnd(), 2);
  RecordingWindow sibling(top.hwnd(), 3);
  for (RecordingWindow* r : {&top, &child, &grandchild, &sibling}) {
    // Every window shares this handler, which logs the handle of each window that receives
    // WM_DESTROY, so the order can be checked.
    r->setHandler([&order, r](UINT msg, WPARAM, LPARAM) -> LRESULT {
      if (msg == WM_DESTROY) order.push_back(r->hwnd());
      return 0;
    });
  }
  const HWND handles[] = {top.hwnd(), child.hwnd(), grandchild.hwnd(), sibling.hwnd()};
  // A message queued before the destroy shows what happens to a dead window's queued messages,
  // checked at 566.
  ASSERT_TRUE(PostMessage(grandchild.hwnd(), WM_USER, 0, 0));
  ASSERT_TRUE(DestroyWindow(top.hwnd()));
  // Children go before their parent, in creation order, and each subtree finishes before its next
  // sibling: grandchild, child, sibling, then top last.
  EXPECT_EQ(order, (std::vector<HWND>{handles[2], handles[1], handles[3], handles[0]}));
  for (HWND h : handles) EXPECT_FALSE(IsWindow(h));
  // pump reports that it dispatched nothing, so the queued message was dropped with its window.
  EXPECT_EQ(RecordingWindow::pump(), 0);  // the queued message went with its window
  // Destroying the window a second time fails.
  EXPECT_FALSE(DestroyWindow(handles[0]));
}

TEST_F(WindowTest, OwnedWindowsGoWithTheirOwner) {
  RecordingWindow owner;
  const HWND owned =
      CreateWindow(vellato::testing::kRecorderClass, "", WS_POPUP, 0, 0, 5, 5, owner.hwnd(), 0, 0, nullptr);
  ASSERT_NE(owned, 0);
  EXPECT_EQ(GetParent(owned), owner.hwnd());
  EXPECT_EQ(WindowModel::find(owned)->parent(), 0);
  DestroyWindow(owner.hwnd());
  EXPECT_FALSE(IsWindow(owned));
}

TEST_F(WindowTest, ShowMinimizeRestoreSendTheirMessages) {
  RecordingWindow w;
  // The size is set before clear so that the restore at 588 can report it: WM_SIZE carries
  // MAKELPARAM(30, 20).
  SetWindowPos(w.hwnd(), 0, 0, 0, 30, 20, SWP_NOMOVE | SWP_NOZORDER);
  w.clear();
  // ShowWindow returns the earlier visibility, so it is false here and true for each later call.
  EXPECT_FALSE(ShowWindow(w.hwnd(), SW_SHOW));  // was hidden
  EXPECT_TRUE(ShowWindow(w.hwnd(), SW_MINIMIZE));
  EXPECT_TRUE(IsIconic(w.hwnd()));
  EXPECT_TRUE(ShowWindow(w.hwnd(), SW_RESTORE));
  EXPECT_FALSE(IsIconic(w.hwnd()));
  EXPECT_TRUE(ShowWindow(w.hwnd(), SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(w.hwnd()));
  // All four are sent (posted is false). Minimizing reports size 0, and restoring reports the kept
  // 30x20.
  const std::vector<RecordedMessage> expected = {
      {w.hwnd(), WM_SHOWWINDOW, 1, 0, false},
      {w.hwnd(), WM_SIZE, SIZE_MINIMIZED, 0, false},
      {w.hwnd(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(30, 20), false},
      {w.hwnd(), WM_SHOWWINDOW, 0, 0, false},
  };
  EXPECT_EQ(w.messages(), expected);
}

TEST_F(WindowTest, PositionsOfChildrenAreRelativeToTheParent) {
  RecordingWindow top;
  RecordingWindow child(top.hwnd(), 5);
  ASSERT_TRUE(SetWindowPos(top.hwnd(), 0, 100, 50, 300, 200, SWP_NOZORDER));
  // Child coordinates are relative to the parent, so the screen rectangle is (100+10, 50+20) to
  // (110+40, 70+15), which is 110,70 to 150,85.
  ASSERT_TRUE(MoveWindow(child.hwnd(), 10, 20, 40, 15, TRUE));
  RECT r{};
  ASSERT_TRUE(GetWindowRect(child.hwnd(), &r));
  EXPECT_EQ(r.left, 110);
  EXPECT_EQ(r.top, 70);
  EXPECT_EQ(r.right, 150);
  EXPECT_EQ(r.bottom, 85);
  // Only the top's own move and resize reach it; moving the child sends the top no WM_MOVE or
  // WM_SIZE.
  const auto moves = top.only({WM_MOVE, WM_SIZE});
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0].lParam, MAKELPARAM(100, 50));
  EXPECT_EQ(moves[1].lParam, MAKELPARAM(300, 200));
}

TEST_F(WindowTest, TextIsCutToTheBuffer) {
  RecordingWindow w;
  SetWindowText(w.hwnd(), "Vellato - No File");
  EXPECT_EQ(GetWindowTextLength(w.hwnd()), 17);
  char small[8];
  // An 8-byte buffer takes 7 characters plus the terminator, and the call returns 7, not the full
  // 17.
  EXPECT_EQ(GetWindowText(w.hwnd(), small, sizeof small), 7);
  EXPECT_STREQ(small, "Vellato");
  char big[64];
  EXPECT_EQ(GetWindowText(w.hwnd(), big, sizeof big), 17);
  EXPECT_STREQ(big, "Vellato - No File");
  // The text was set once, so there is exactly one WM_SETTEXT.
  EXPECT_EQ(w.only({WM_SETTEXT}).size(), 1u);
}

TEST_F(WindowTest, EnableReportsThePreviousDisabledState) {
  RecordingWindow w;
  w.clear();
  EXPECT_FALSE(EnableWindow(w.hwnd(), FALSE));  // was enabled
  EXPECT_FALSE(IsWindowEnabled(w.hwnd()));
  // Returns TRUE because the window was already disabled; a call that changes nothing sends no
  // WM_ENABLE, so only two are recorded.
  EXPECT_TRUE(EnableWindow(w.hwnd(), FALSE));  // already disabled, no message
  EXPECT_TRUE(EnableWindow(w.hwnd(), TRUE));
  EXPECT_EQ(w.messages(),
            (std::vector<RecordedMessage>{{w.hwnd(), WM_ENABLE, 0, 0, false}, {w.hwnd(), WM_ENABLE, 1, 0, false}}));
}

// The style's WS_DISABLED and WS_VISIBLE bits and the window's state are one.
TEST_F(WindowTest, StyleBitsStayInStepWithTheState) {
  RecordingWindow parent;
  const HWND button = CreateWindow("BUTTON", "Play", WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_TABSTOP, 0, 0, 40, 12,
                                   parent.hwnd(), 119, 0, nullptr);
  ASSERT_NE(button, 0);
  const DWORD created = GetWindowLong(button, GWL_STYLE);
  EXPECT_NE(created & WS_DISABLED, 0u);
  EXPECT_NE(created & WS_VISIBLE, 0u);
  EXPECT_NE(created & WS_TABSTOP, 0u);
  EnableWindow(button, TRUE);
  // EnableWindow also clears the style bit.
  EXPECT_EQ(GetWindowLong(button, GWL_STYLE) & WS_DISABLED, 0u);
  // Setting the bit disables the window; clearing it enables it again.
  EXPECT_EQ(SetWindowLong(button, GWL_STYLE, created | WS_DISABLED), created & ~static_cast<DWORD>(WS_DISABLED));
  EXPECT_FALSE(IsWindowEnabled(button));
  // Clearing both bits enables and hides the button, and the bits the call leaves alone, such as
  // WS_TABSTOP, stay set.
  SetWindowLong(button, GWL_STYLE, created & ~static_cast<DWORD>(WS_DISABLED | WS_VISIBLE));
  EXPECT_TRUE(IsWindowEnabled(button));
  EXPECT_FALSE(IsWindowVisible(button));
  EXPECT_EQ(GetWindowLong(button, GWL_STYLE) & WS_TABSTOP, static_cast<DWORD>(WS_TABSTOP));
  EXPECT_EQ(SetWindowLong(button, GWL_ID, 5), 0u);  // the ID cannot be set
  EXPECT_EQ(GetDlgCtrlID(button), 119);
  // An unknown handle returns 0.
  EXPECT_EQ(SetWindowLong(0x7777, GWL_STYLE, 0), 0u);
}

// A top-level window shows its class's icon; the class goes with its last
// window, even from that window's WM_DESTROY.
TEST_F(WindowTest, ClassIconAndUnregisteringWhileDestroyed) {
  // static because the window procedure is a lambda with no captures, which cannot capture a local
  // variable.
  static bool unregistered = false;
  WNDCLASS wc{};
  wc.lpfnWndProc = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
    // On the child's destroy, unregistering fails while the top still uses the class. On the top's
    // destroy it succeeds, even though it runs inside that window's WM_DESTROY.
    if (msg == WM_DESTROY) unregistered = UnregisterClass("VellatoIconic", 0) != FALSE;
    return DefWindowProc(hwnd, msg, wParam, lParam);
  };
  // Any value works; it is only compared, at 680.
  wc.hIcon = 42;
  wc.lpszClassName = "VellatoIconic";
  ASSERT_TRUE(RegisterClass(&wc));
  const HWND top = CreateWindow("VellatoIconic", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, 0, 0, 0, nullptr);
  const HWND child = CreateWindow("VellatoIconic", "", WS_CHILD, 0, 0, 5, 5, top, 1, 0, nullptr);
  EXPECT_EQ(WindowModel::find(top)->icon(), 42);
  // Only the top-level window takes the class's icon.
  EXPECT_EQ(WindowModel::find(child)->icon(), 0);
  DestroyWindow(child);
  EXPECT_FALSE(unregistered);  // the top-level window still uses the class
  DestroyWindow(top);
  EXPECT_TRUE(unregistered);
  // Registering again succeeds, so the class really was removed.
  EXPECT_TRUE(RegisterClass(&wc));
}

// GetKeyState follows the key messages as the program reads them.
TEST_F(WindowTest, KeyStateFollowsTheMessagesRead) {
  RecordingWindow w;
  std::vector<int16_t> shiftDuringKeys;
  w.setHandler([&](UINT msg, WPARAM, LPARAM) -> LRESULT {
    // GetKeyState is read while each key message is dispatched, so it reflects the messages read
    // so far.
    if (msg == WM_KEYDOWN || msg == WM_KEYUP) shiftDuringKeys.push_back(GetKeyState(VK_SHIFT));
    return 0;
  });
  ShowWindow(w.hwnd(), SW_SHOW);
  // Returns true because the window is shown.
  ASSERT_TRUE(vellato::platform::input::key(w.hwnd(), VK_TAB, vellato::platform::input::kShift));
  RecordingWindow::pump();
  // Shift down, Tab down and up with Shift held, Shift up.
  EXPECT_EQ(shiftDuringKeys, (std::vector<int16_t>{-128, -128, -128, 0}));
  // After Shift's key-up message has been read, its state is 0 again; -128 has the high bit set,
  // which marks a key held down.
  EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
  // Key codes outside the valid range return 0.
  EXPECT_EQ(GetKeyState(-1), 0);
  EXPECT_EQ(GetKeyState(300), 0);
}

TEST_F(WindowTest, FocusMovesWithKillAndSetFocus) {
  RecordingWindow a;
  RecordingWindow b;
  a.clear();
  b.clear();
  // The first SetFocus returns 0 because no window had focus.
  EXPECT_EQ(SetFocus(a.hwnd()), 0);
  EXPECT_EQ(SetFocus(b.hwnd()), a.hwnd());
  EXPECT_EQ(GetFocus(), b.hwnd());
  // Each focus message carries the other window's handle: a's WM_KILLFOCUS names b, and b's
  // WM_SETFOCUS names a.
  EXPECT_EQ(a.messages(), (std::vector<RecordedMessage>{{a.hwnd(), WM_SETFOCUS, 0, 0, false},
                                                        {a.hwnd(), WM_KILLFOCUS, b.hwnd(), 0, false}}));
  EXPECT_EQ(b.messages(), (std::vector<RecordedMessage>{{b.hwnd(), WM_SETFOCUS, a.hwnd(), 0, false}}));
  DestroyWindow(b.hwnd());
  // Destroying the focused window leaves no window with focus.
  EXPECT_EQ(GetFocus(), 0);
}

TEST_F(WindowTest, CloseCommandsReachDefWindowProc) {
  RecordingWindow w;
  ShowWindow(w.hwnd(), SW_SHOW);
  // Default processing handles the posted SC_MINIMIZE, so the window ends up iconic.
  ASSERT_TRUE(PostMessage(w.hwnd(), WM_SYSCOMMAND, SC_MINIMIZE, 0));
  RecordingWindow::pump();
  EXPECT_TRUE(IsIconic(w.hwnd()));
  // The handle is copied first, because the check at 731 runs after the window is destroyed.
  const HWND h = w.hwnd();
  ASSERT_TRUE(PostMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0));
  RecordingWindow::pump();
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(WindowTest, BadHandlesFailQuietly) {
  // Handle 0 and a handle with no window must both fail every call.
  for (HWND bad : {HWND{0}, HWND{0x7777}}) {
    SCOPED_TRACE(bad);
    RECT r{1, 2, 3, 4};
    char text[4] = "abc";
    EXPECT_FALSE(DestroyWindow(bad));
    EXPECT_FALSE(ShowWindow(bad, SW_SHOW));
    EXPECT_FALSE(IsIconic(bad));
    EXPECT_FALSE(IsWindowVisible(bad));
    EXPECT_FALSE(SetWindowPos(bad, 0, 1, 1, 1, 1, 0));
    EXPECT_FALSE(GetWindowRect(bad, &r));
    EXPECT_FALSE(MoveWindow(bad, 1, 1, 1, 1, TRUE));
    // SetWindowText on a bad handle returns nothing; the checks below show it set no text.
    SetWindowText(bad, "x");
    EXPECT_EQ(GetWindowText(bad, text, sizeof text), 0);
    // Even on failure, GetWindowText leaves an empty string in the buffer.
    EXPECT_STREQ(text, "");
    EXPECT_EQ(GetWindowTextLength(bad), 0);
    EXPECT_FALSE(EnableWindow(bad, TRUE));
    EXPECT_FALSE(IsWindowEnabled(bad));
    EXPECT_FALSE(IsWindow(bad));
    EXPECT_EQ(GetParent(bad), 0);
    EXPECT_EQ(GetDlgItem(bad, 1), 0);
    EXPECT_EQ(GetDlgCtrlID(bad), 0);
    EXPECT_FALSE(BringWindowToTop(bad));
    EXPECT_EQ(GetWindowLong(bad, GWL_STYLE), 0u);
    EXPECT_EQ(DefWindowProc(bad, WM_GETTEXTLENGTH, 0, 0), 0);
  }
  // Setting focus to an unknown handle returns 0 as the previous focus.
  EXPECT_EQ(SetFocus(0x7777), 0);
}

}  // namespace
