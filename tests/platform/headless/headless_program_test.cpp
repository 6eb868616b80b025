// A whole program loop on the headless front-end: a template dialog from
// creation through scripted input to quit and its exit code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless_frontend.h"
#include "platform/ui/dialog.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "platform/ui/window_model.h"
#include "support/ui_test_fixture.h"
#include "support/watchdog.h"

namespace input = vellato::platform::input;
using vellato::platform::headlessFrontEnd;

namespace {

constexpr int16_t kName = 1152;
constexpr int16_t kList = 112;
constexpr int16_t kLoop = 114;
constexpr UINT kTemplateId = 1004;

// The label takes -1 because nothing looks it up by id. The others use the ids that configProc and
// the steps look up.
const DLGITEMTEMPLATE kItems[] = {
    {-1, "BorStatic", "File name:", 5, 5, 40, 9, WS_VISIBLE | SS_LEFT},
    {kName, "EDIT", "", 50, 4, 90, 12, WS_VISIBLE | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {kList, "COMBOBOX", "", 5, 20, 135, 60, WS_VISIBLE | CBS_DROPDOWNLIST | WS_TABSTOP},
    {kLoop, "BorCheck", "&Loop", 5, 40, 40, 10, WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP},
    {IDOK, "BUTTON", "OK", 50, 60, 40, 14, WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP},
    {IDCANCEL, "BUTTON", "Cancel", 100, 60, 40, 14, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP},
};
// runProgram registers this template under kTemplateId before CreateDialog looks it up through
// MAKEINTRESOURCE.
const DLGTEMPLATE kTemplate = {"bordlg",
                               "Vellato Configuration",
                               49,
                               42,
                               161,
                               80,
                               WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU,
                               "MS Sans Serif",
                               8,
                               kItems,
                               sizeof kItems / sizeof kItems[0]};

// The program's state, as its dialog procedure leaves it.
struct Outcome {
  // The dialog procedure fills in this global, and SetUp resets it so that no test sees another's
  // result.
  std::string name;
  std::string entry;
  bool loop = false;
  int selections = 0;
} outcome;

// On WM_INITDIALOG it fills the list with three entries and selects the first. It counts each
// CBN_SELENDOK from the list. On OK or Cancel it records the edit's text, the selected entry and
// the checkbox, destroys the dialog and posts quit with 3 for OK or 9 for Cancel.
BOOL configProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    for (const char* s : {"first.mid", "second.mid", "third.mid"}) {
      SendDlgItemMessage(dialog, kList, CB_ADDSTRING, 0, PointerParam(s));
    }
    SendDlgItemMessage(dialog, kList, CB_SETCURSEL, 0, 0);
    return TRUE;
  }
  if (msg != WM_COMMAND) return FALSE;
  const WORD code = HIWORD(static_cast<DWORD>(lParam));
  if (wParam == kList && code == CBN_SELENDOK) {
    ++outcome.selections;
    return TRUE;
  }
  if (wParam == IDOK || wParam == IDCANCEL) {
    char text[64];
    GetDlgItemText(dialog, kName, text, sizeof text);
    outcome.name = text;
    const auto index = static_cast<WPARAM>(SendDlgItemMessage(dialog, kList, CB_GETCURSEL, 0, 0));
    // The entry's text is fetched into the same 64-byte buffer, which is safe because the name was
    // already copied out of it.
    SendDlgItemMessage(dialog, kList, CB_GETLBTEXT, index, PointerParam(text));
    outcome.entry = text;
    outcome.loop = IsDlgButtonChecked(dialog, kLoop) == BST_CHECKED;
    // Once the dialog is destroyed, the loop's IsWindow check stops handing later messages to
    // IsDialogMessage.
    DestroyWindow(dialog);
    PostQuitMessage(wParam == IDOK ? 3 : 9);
    return TRUE;
  }
  return FALSE;
}

// The program: its dialog, its loop, its exit code.
int runProgram() {
  RegisterDialogTemplate(0, kTemplateId, &kTemplate);
  const HWND dialog = CreateDialog(0, MAKEINTRESOURCE(kTemplateId), 0, configProc);
  if (dialog == 0) return -1;
  MSG msg;
  // GetMessage returns false on WM_QUIT, whose wParam carries the code passed to PostQuitMessage.
  // That code becomes the program's result.
  while (GetMessage(&msg, 0, 0, 0)) {
    if (!IsWindow(dialog) || !IsDialogMessage(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  return msg.wParam;
}

// The steps cannot reach the dialog handle, which is local to runProgram, so each looks through
// every top-level window for a child with the id, giving 0 when none has it.
HWND item(int16_t id) {
  for (HWND top : vellato::platform::WindowModel::topLevelWindows()) {
    if (const HWND h = GetDlgItem(top, id)) return h;
  }
  return 0;
}

class HeadlessProgramTest : public vellato::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    outcome = Outcome{};
  }
};

// queueEmptyAtSteps stays true only if the message queue was empty each time a step began. Typing
// "song.mid" then Backspace gives "song.mi". Choosing index 2 selects "third.mid" with one
// CBN_SELENDOK. Space checks "Loop", and Return acts as OK, giving 3. Afterwards no steps are
// pending, no idle call was made, and no top-level window is left.
TEST_F(HeadlessProgramTest, TemplateDialogRunsFromCreationToQuit) {
  vellato::testing::Watchdog watchdog(60);
  auto& script = headlessFrontEnd();
  bool queueEmptyAtSteps = true;
  auto step = [&](std::function<void()> action) {
    script.addStep([&queueEmptyAtSteps, action] {
      queueEmptyAtSteps = queueEmptyAtSteps && vellato::platform::messageQueue().size() == 0;
      action();
    });
  };
  step([] { input::click(item(kName)); });
  step([] { input::text(item(kName), "song.mid"); });
  step([] { input::key(item(kName), VK_BACK); });
  step([] { input::chooseItem(item(kList), 2); });
  step([] { input::key(item(kLoop), VK_SPACE); });
  step([] { input::key(item(kLoop), VK_RETURN); });
  EXPECT_EQ(runProgram(), 3);
  EXPECT_EQ(outcome.name, "song.mi");
  EXPECT_EQ(outcome.entry, "third.mid");
  EXPECT_TRUE(outcome.loop);
  EXPECT_EQ(outcome.selections, 1);
  EXPECT_TRUE(queueEmptyAtSteps);
  EXPECT_EQ(script.pendingSteps(), 0u);
  EXPECT_EQ(script.idleCount(), 0);
  EXPECT_TRUE(vellato::platform::WindowModel::topLevelWindows().empty());
}

TEST_F(HeadlessProgramTest, EscapeCancelsWithItsOwnExitCode) {
  vellato::testing::Watchdog watchdog(60);
  // Escape ends the dialog through Cancel, giving 9, and the entry is still "first.mid", the one
  // selected at WM_INITDIALOG.
  headlessFrontEnd().addStep([] { input::key(item(kList), VK_ESCAPE); });
  EXPECT_EQ(runProgram(), 9);
  EXPECT_EQ(outcome.entry, "first.mid");
}

TEST_F(HeadlessProgramTest, IdleWithoutScriptReportsAndWaitsForAPost) {
  vellato::testing::Watchdog watchdog(60);
  int idles = 0;
  // The WM_NULL posted on the first idle gives GetMessage a message to return, so the loop reaches
  // a second idle, which clicks Cancel. That makes exactly two idle calls.
  headlessFrontEnd().setIdleHandler([&] {
    // First idle: nothing to do yet; the second ends the program as a user would.
    if (++idles == 2) input::click(item(IDCANCEL));
    if (idles == 1) PostMessage(0, WM_NULL, 0, 0);
  });
  EXPECT_EQ(runProgram(), 9);
  EXPECT_EQ(headlessFrontEnd().idleCount(), 2);
}

// A loop of the program's own that peeks while it works takes the busy
// steps, one each time it finds nothing; the loop's wait takes none of them.
TEST_F(HeadlessProgramTest, BusyStepsRunWhereTheProgramPeeksWhileItWorks) {
  vellato::testing::Watchdog watchdog(60);
  std::vector<int> order;
  headlessFrontEnd().addBusyStep([&] { order.push_back(1); });
  headlessFrontEnd().addBusyStep([&] { order.push_back(2); });
  // A peek with PM_NOYIELD runs no busy step. Each plain peek that finds nothing runs the next
  // busy step, 1 then 2, so the third plain peek has none left. The order must read 0, 1, 2.
  headlessFrontEnd().addStep([&] {
    order.push_back(0);
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) << "no yield, no step";
    EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) << "none left";
    input::click(item(IDCANCEL));
  });
  EXPECT_EQ(runProgram(), 9);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(headlessFrontEnd().pendingBusySteps(), 0u);
}

}  // namespace
