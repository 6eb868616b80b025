// Dialogs from templates: creation, item helpers, keyboard routing, modal runs.
#include <gtest/gtest.h>

#include "platform/headless/headless_frontend.h"
#include "platform/ui/dialog.h"
#include "platform/ui/frontend.h"
#include "platform/ui/input.h"
#include "platform/ui/window.h"
#include "platform/ui/window_model.h"
#include "support/recording_window.h"
#include "support/ui_test_fixture.h"
#include "support/watchdog.h"

namespace input = vellato::platform::input;
using vellato::platform::headlessFrontEnd;
using vellato::platform::WindowModel;
using vellato::testing::RecordedMessage;
using vellato::testing::RecordingWindow;

namespace {

// Ids of the template's own controls; IDOK and IDCANCEL are used directly, so the procedure can
// end the dialog from the buttons' commands.
constexpr int16_t kEdit = 118;
constexpr int16_t kCheck = 1299;
constexpr int16_t kFrame = 1000;
constexpr int16_t kApply = 300;

// Array order is tab order: the frame has no WS_TABSTOP, so Tab runs Edit, Check, Apply, OK,
// Cancel, and then wraps from Cancel back to Edit, as the routing table expects.
const DLGITEMTEMPLATE kItems[] = {
    {kFrame, "BorShade", "Current Track", 1, 2, 80, 24, WS_VISIBLE | BS_GROUPBOX},
    {kEdit, "EDIT", "100", 65, 73, 21, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP},
    {kCheck, "BorCheck", "Debug", 5, 72, 45, 9, WS_VISIBLE | BS_CHECKBOX | WS_TABSTOP},
    {kApply, "BUTTON", "Apply", 100, 5, 40, 14, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP},
    {IDOK, "BorBtn", "OK", 100, 25, 40, 14, WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP},
    {IDCANCEL, "BUTTON", "Cancel", 100, 45, 40, 14, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP},
};
// Position and size are in dialog units: left 95 plus width 230 gives the right edge of 325 that
// the first test reads back.
const DLGTEMPLATE kTemplate = {"bordlg",
                               "Track Control",
                               95,
                               22,
                               230,
                               145,
                               WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU,
                               "MS Sans Serif",
                               8,
                               kItems,
                               sizeof kItems / sizeof kItems[0]};
// Registered again in every SetUp; any other id, such as 4321, has no template, so CreateDialog
// returns 0.
constexpr UINT kTemplateId = 1002;

// What the dialog procedure saw (WM_INITDIALOG and button commands), for the tests to compare.
std::vector<RecordedMessage> seen;
// What the procedure answers to WM_INITDIALOG: TRUE lets the dialog focus the first tab stop, and
// FALSE leaves the focus alone. SetUp restores TRUE because one test sets FALSE.
BOOL initResult = TRUE;

// Records WM_INITDIALOG and BN_CLICKED commands, noting whether each arrived outside a sent
// message. It ends the dialog with 10 for IDOK and 20 for IDCANCEL, the values DialogBox returns
// in the modal tests, and answers FALSE to everything else so the dialog's own handling goes on.
BOOL recordingDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A button command carries the control handle in the low word of lParam and the notification
  // code in the high word, as the routing table checks.
  const bool buttonCommand = msg == WM_COMMAND && HIWORD(static_cast<DWORD>(lParam)) == BN_CLICKED;
  if (msg == WM_INITDIALOG || buttonCommand) seen.push_back({dialog, msg, wParam, lParam, InSendMessage() == FALSE});
  if (msg == WM_INITDIALOG) return initResult;
  if (msg == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
    EndDialog(dialog, static_cast<int16_t>(wParam == IDOK ? 10 : 20));
    return TRUE;
  }
  return FALSE;
}

class DialogTest : public vellato::testing::UiTest {
 protected:
  // The base fixture's SetUp runs first, and only then are this file's globals reset, so no test
  // sees records left by the one before.
  void SetUp() override {
    UiTest::SetUp();
    seen.clear();
    initResult = TRUE;
    RegisterDialogTemplate(0, kTemplateId, &kTemplate);
  }
};

TEST_F(DialogTest, TemplateBecomesADialogWithItsControls) {
  const HWND dialog = CreateDialog(0, MAKEINTRESOURCE(kTemplateId), 0, recordingDialogProc);
  ASSERT_NE(dialog, 0);
  const WindowModel* d = WindowModel::find(dialog);
  EXPECT_EQ(d->text(), "Track Control");
  EXPECT_TRUE(d->visible());
  EXPECT_EQ(d->kind(), vellato::platform::ControlKind::Dialog);
  EXPECT_EQ(d->fontName(), "MS Sans Serif");
  // 95 + 230 = 325: the rect keeps the template's dialog units, not pixels.
  EXPECT_EQ(d->dialogUnitRect().right, 95 + 230);
  ASSERT_EQ(d->children().size(), 6u);
  const WindowModel* edit = WindowModel::find(GetDlgItem(dialog, kEdit));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), "100");
  EXPECT_EQ(edit->dialogUnitRect().left, 65);
  // The headless dialog font is 8 x 16 pixels: a dialog unit is 2 pixels each way.
  EXPECT_EQ(edit->rect().left, 130);
  // Bottom = (top 73 + height 12) dialog units × 2 pixels = 170.
  EXPECT_EQ(edit->rect().bottom, (73 + 12) * 2);
  EXPECT_EQ(WindowModel::find(GetDlgItem(dialog, kFrame))->className(), "BorShade");
  // WM_INITDIALOG names the first tab stop, which gets the focus when the procedure returns TRUE.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].message, WM_INITDIALOG);
  // The frame comes first in the template but is not a tab stop, so the first tab stop named here
  // is the edit.
  EXPECT_EQ(seen[0].wParam, GetDlgItem(dialog, kEdit));
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kEdit));
  EXPECT_EQ(CreateDialog(0, MAKEINTRESOURCE(4321), 0, recordingDialogProc), 0);
}

TEST_F(DialogTest, InitDialogReturningFalseKeepsTheFocusWhereTheProcedurePutIt) {
  initResult = FALSE;
  const HWND dialog = CreateDialog(0, MAKEINTRESOURCE(kTemplateId), 0, recordingDialogProc);
  // The procedure sets no focus itself, so the check only shows that the edit was not chosen for
  // it.
  EXPECT_NE(GetFocus(), GetDlgItem(dialog, kEdit));
}

// One parse of the edit's text: the signed flag passed in, then whether it should translate and
// the value expected back.
struct IntCase {
  const char* text;
  BOOL isSigned;
  bool translated;
  UINT value;
};

TEST_F(DialogTest, ItemTextsAndNumbers) {
  const HWND dialog = CreateDialog(0, MAKEINTRESOURCE(kTemplateId), 0, recordingDialogProc);
  // -12 is passed as an unsigned bit pattern and, with the signed flag TRUE, is written as "-12";
  // the read-back count of 3 excludes the terminator.
  SetDlgItemInt(dialog, kEdit, static_cast<UINT>(-12), TRUE);
  char text[16];
  EXPECT_EQ(GetDlgItemText(dialog, kEdit, text, sizeof text), 3);
  EXPECT_STREQ(text, "-12");
  SetDlgItemInt(dialog, kEdit, 65535, FALSE);
  EXPECT_EQ(GetDlgItemText(dialog, kEdit, text, sizeof text), 5);
  EXPECT_STREQ(text, "65535");
  // Leading blanks are skipped and text after the digits is ignored (so "  42 bpm" gives 42).
  // Unsigned parsing rejects a minus and stops at 65535 (70000 fails). Signed parsing accepts
  // -32768 but not 40000. Every failure returns 0.
  const IntCase cases[] = {
      {"123", FALSE, true, 123},
      {"  42 bpm", FALSE, true, 42},
      {"-5", TRUE, true, static_cast<UINT>(-5)},
      {"-5", FALSE, false, 0},
      {"+7", TRUE, true, 7},
      {"abc", TRUE, false, 0},
      {"", FALSE, false, 0},
      {"70000", FALSE, false, 0},
      {"65535", FALSE, true, 65535},
      {"40000", TRUE, false, 0},
      {"-32768", TRUE, true, static_cast<UINT>(-32768)},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.text);
    SetDlgItemText(dialog, kEdit, c.text);
    // Seeded with -1, neither TRUE nor FALSE, so a call that never writes the flag shows up as a
    // wrong translated value.
    BOOL translated = -1;
    EXPECT_EQ(GetDlgItemInt(dialog, kEdit, &translated, c.isSigned), c.value);
    EXPECT_EQ(translated != FALSE, c.translated);
  }
  BOOL translated = TRUE;
  // Control 999 does not exist: the result is 0 and the flag, seeded TRUE, is cleared. Text
  // length, check and checked state for that id all fail or read 0 as well.
  EXPECT_EQ(GetDlgItemInt(dialog, 999, &translated, TRUE), 0);
  EXPECT_FALSE(translated);
  EXPECT_EQ(SendDlgItemMessage(dialog, 999, WM_GETTEXTLENGTH, 0, 0), 0);
  EXPECT_TRUE(CheckDlgButton(dialog, kCheck, BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dialog, kCheck), BST_CHECKED);
  EXPECT_FALSE(CheckDlgButton(dialog, 999, BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dialog, 999), 0u);
}

// One keystroke in a fresh dialog: where the focus starts, the key, whether the default button is
// kept, and what should follow.
struct RouteCase {
  const char* name;
  int16_t focusId;  // 0: leave the focus where creation put it
  WORD key;
  bool withDefault;    // the default button stays the template's OK
  int16_t command;     // the WM_COMMAND the dialog receives, 0 for none
  int16_t focusAfter;  // the control with the focus afterwards, 0 to skip
};

TEST_F(DialogTest, KeyboardRoutingTable) {
  const RouteCase cases[] = {
      {"Enter presses the default button", kEdit, VK_RETURN, true, IDOK, 0},
      {"Enter presses the focused push button", kApply, VK_RETURN, true, kApply, 0},
      {"Enter without a default button means IDOK", kEdit, VK_RETURN, false, IDOK, 0},
      {"Escape means IDCANCEL", kCheck, VK_ESCAPE, true, IDCANCEL, 0},
      {"Tab moves to the next tab stop", kEdit, VK_TAB, true, 0, kCheck},
      {"Tab wraps to the first", IDCANCEL, VK_TAB, true, 0, kEdit},
      {"Space clicks the focused button", kApply, VK_SPACE, true, kApply, kApply},
  };
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row builds its own dialog, since rows such as Enter and Escape end theirs and the
    // no-default row destroys OK.
    vellato::testapi::resetUi();
    seen.clear();
    const HWND dialog = CreateDialog(0, MAKEINTRESOURCE(kTemplateId), 0, recordingDialogProc);
    if (!c.withDefault) {
      // Clearing the default id and destroying OK leaves Enter with no default button; the row
      // still expects IDOK.
      SendMessage(dialog, DM_SETDEFID, 0, 0);
      DestroyWindow(GetDlgItem(dialog, IDOK));
    }
    SetFocus(GetDlgItem(dialog, c.focusId));
    // Cleared after creation so WM_INITDIALOG is not counted against the row.
    seen.clear();
    // The key goes to the focused control, and the loop below hands each message to
    // IsDialogMessage first, as an application's loop would, so Enter, Escape, Tab and Space are
    // turned into dialog actions.
    ASSERT_TRUE(input::key(GetFocus(), c.key));
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
      if (!IsDialogMessage(dialog, &msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
    if (c.command == 0) {
      // A row with no command expects nothing recorded at all: Tab must move the focus without any
      // click.
      EXPECT_TRUE(seen.empty());
    } else {
      ASSERT_EQ(seen.size(), 1u);
      EXPECT_EQ(seen[0].wParam, c.command);
      // For example, Enter in the edit with OK as default gives wParam IDOK and OK's own handle in
      // the low word.
      EXPECT_EQ(LOWORD(static_cast<DWORD>(seen[0].lParam)), GetDlgItem(dialog, c.command));
      EXPECT_EQ(HIWORD(static_cast<DWORD>(seen[0].lParam)), BN_CLICKED);
    }
    if (c.focusAfter != 0) {
      EXPECT_EQ(GetFocus(), GetDlgItem(dialog, c.focusAfter));
    }
  }
}

// IsDialogMessage claims nothing addressed to another window, with a null window, for a handle
// that is not a window (0x7777), or for a null message. The single WM_INITDIALOG record shows that
// no Enter reached the procedure.
TEST_F(DialogTest, MessagesForOtherWindowsAreNotTheDialogs) {
  const HWND dialog = CreateDialog(0, MAKEINTRESOURCE(kTemplateId), 0, recordingDialogProc);
  RecordingWindow other;
  MSG msg{other.hwnd(), WM_KEYDOWN, VK_RETURN, 1, 0};
  EXPECT_FALSE(IsDialogMessage(dialog, &msg));
  msg.hwnd = 0;
  EXPECT_FALSE(IsDialogMessage(dialog, &msg));
  EXPECT_FALSE(IsDialogMessage(0x7777, &msg));
  EXPECT_FALSE(IsDialogMessage(dialog, nullptr));
  EXPECT_TRUE(seen.size() == 1 && seen[0].message == WM_INITDIALOG);
}

TEST_F(DialogTest, ModalDialogDisablesItsOwnerAndPostsStillArrive) {
  vellato::testing::Watchdog watchdog(60);
  RecordingWindow owner;
  ShowWindow(owner.hwnd(), SW_SHOW);
  RecordingWindow bystander;
  bystander.clear();
  // Posted before DialogBox starts, so the modal loop has to deliver a message that was already
  // waiting.
  ASSERT_TRUE(PostMessage(bystander.hwnd(), WM_USER + 1, 0, 0));  // waiting before the dialog opens
  bool ownerDisabledMeanwhile = false;
  HWND modal = 0;
  // Each script step runs while DialogBox's loop is waiting, one step at a time and in order; the
  // first captures the dialog and the owner's state from inside the run.
  auto& script = headlessFrontEnd();
  script.addStep([&] {
    modal = WindowModel::activeModalDialog();
    ownerDisabledMeanwhile = !IsWindowEnabled(owner.hwnd());
    PostMessage(bystander.hwnd(), WM_USER + 2, 0, 0);
  });
  script.addStep([&] { input::text(GetDlgItem(modal, kEdit), "5"); });
  script.addStep([&] { input::click(GetDlgItem(modal, IDOK)); });
  // The click on OK reaches recordingDialogProc, which calls EndDialog with 10.
  const int16_t result = DialogBox(0, MAKEINTRESOURCE(kTemplateId), owner.hwnd(), recordingDialogProc);
  EXPECT_EQ(result, 10);
  EXPECT_TRUE(ownerDisabledMeanwhile);
  EXPECT_TRUE(IsWindowEnabled(owner.hwnd()));
  EXPECT_FALSE(IsWindow(modal));
  EXPECT_EQ(WindowModel::activeModalDialog(), 0);
  // Both posts arrive in the order posted, each marked as received outside a sent message.
  EXPECT_EQ(bystander.only({WM_USER + 1, WM_USER + 2}),
            (std::vector<RecordedMessage>{{bystander.hwnd(), WM_USER + 1, 0, 0, true},
                                          {bystander.hwnd(), WM_USER + 2, 0, 0, true}}));
  // The owner heard of its disabling and its return.
  EXPECT_EQ(owner.only({WM_ENABLE}).size(), 2u);
}

TEST_F(DialogTest, TheOwnerHearsWhenTheModalLoopFallsIdleOncePerIdleSpell) {
  vellato::testing::Watchdog watchdog(60);
  RecordingWindow owner;
  ShowWindow(owner.hwnd(), SW_SHOW);
  HWND modal = 0;
  size_t idleBeforeFirstStep = 0;
  auto& script = headlessFrontEnd();
  script.addStep([&] {
    modal = WindowModel::activeModalDialog();
    // Taken before any step has acted: the loop should already have fallen idle once, on opening.
    idleBeforeFirstStep = owner.only({WM_ENTERIDLE}).size();
  });
  script.addStep([] {});  // nothing handled: no new idle spell
  script.addStep([&] { input::text(GetDlgItem(modal, kEdit), "5"); });
  script.addStep([&] { input::click(GetDlgItem(modal, IDOK)); });
  DialogBox(0, MAKEINTRESOURCE(kTemplateId), owner.hwnd(), recordingDialogProc);
  EXPECT_EQ(idleBeforeFirstStep, 1u);
  // Once at the start and once after the typed text; the click ends the loop.
  EXPECT_EQ(owner.only({WM_ENTERIDLE}),
            (std::vector<RecordedMessage>{{owner.hwnd(), WM_ENTERIDLE, MSGF_DIALOGBOX, modal, false},
                                          {owner.hwnd(), WM_ENTERIDLE, MSGF_DIALOGBOX, modal, false}}));
}

TEST_F(DialogTest, TheFocusComesBackWhenAModalDialogEnds) {
  vellato::testing::Watchdog watchdog(60);
  const HWND outer = CreateDialog(0, MAKEINTRESOURCE(kTemplateId), 0, recordingDialogProc);
  // The focus in the outer dialog that the modal one should hand back when it ends.
  SetFocus(GetDlgItem(outer, kApply));
  HWND focusMeanwhile = 0;
  headlessFrontEnd().addStep([&] {
    // Read while the modal dialog runs: the focus must have moved off the outer Apply.
    focusMeanwhile = GetFocus();
    input::click(GetDlgItem(WindowModel::activeModalDialog(), IDCANCEL));
  });
  DialogBox(0, MAKEINTRESOURCE(kTemplateId), outer, recordingDialogProc);
  EXPECT_NE(focusMeanwhile, GetDlgItem(outer, kApply));
  EXPECT_EQ(GetFocus(), GetDlgItem(outer, kApply));
}

TEST_F(DialogTest, QuitDuringAModalDialogEndsItAndReachesTheOuterLoop) {
  vellato::testing::Watchdog watchdog(60);
  // A quit posted inside the modal loop ends DialogBox with -1, and the same quit, with exit code
  // 4, still reaches the outer GetMessage afterwards.
  headlessFrontEnd().addStep([] { PostQuitMessage(4); });
  EXPECT_EQ(DialogBox(0, MAKEINTRESOURCE(kTemplateId), 0, recordingDialogProc), -1);
  MSG msg;
  EXPECT_FALSE(GetMessage(&msg, 0, 0, 0));
  EXPECT_EQ(msg.wParam, 4);
}

// Closing the box reaches the procedure as a click command with IDCANCEL, so DialogBox returns 20;
// seen[0] is WM_INITDIALOG.
TEST_F(DialogTest, ClosingADialogMeansCancel) {
  vellato::testing::Watchdog watchdog(60);
  headlessFrontEnd().addStep([] { input::close(WindowModel::activeModalDialog()); });
  EXPECT_EQ(DialogBox(0, MAKEINTRESOURCE(kTemplateId), 0, recordingDialogProc), 20);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].wParam, IDCANCEL);
}

// A modeless dialog is only hidden, not destroyed. EndDialog returns FALSE for a plain window and
// for a handle that is not a window.
TEST_F(DialogTest, EndDialogOnAModelessDialogHidesIt) {
  const HWND dialog = CreateDialog(0, MAKEINTRESOURCE(kTemplateId), 0, recordingDialogProc);
  EXPECT_TRUE(EndDialog(dialog, 1));
  EXPECT_TRUE(IsWindow(dialog));
  EXPECT_FALSE(IsWindowVisible(dialog));
  RecordingWindow plain;
  EXPECT_FALSE(EndDialog(plain.hwnd(), 1));
  EXPECT_FALSE(EndDialog(0x7777, 1));
}

// One message box: its button style, the button the script presses, and the answer expected.
struct BoxCase {
  UINT type;
  int16_t pressed;  // 0: let the front-end answer
  int16_t result;
};

// With no pressed button there is no script step, so the headless front-end answers the box and
// records it in messageBoxes(): IDOK for MB_OK and IDYES for MB_YESNO.
TEST_F(DialogTest, MessageBoxButtonsAndAnswers) {
  vellato::testing::Watchdog watchdog(60);
  const BoxCase cases[] = {
      {MB_OK, 0, IDOK},     {MB_OKCANCEL, IDCANCEL, IDCANCEL},    {MB_YESNO, IDNO, IDNO},
      {MB_YESNO, 0, IDYES}, {MB_YESNOCANCEL, IDCANCEL, IDCANCEL}, {MB_RETRYCANCEL, IDRETRY, IDRETRY},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.type);
    vellato::testapi::resetUi();
    if (c.pressed != 0) {
      // c is captured by reference; the array outlives the MessageBox call that runs the step.
      headlessFrontEnd().addStep([&c] { input::click(GetDlgItem(WindowModel::activeModalDialog(), c.pressed)); });
    }
    EXPECT_EQ(MessageBox(0, "Stop playing?", "Vellato", c.type), c.result);
    EXPECT_EQ(headlessFrontEnd().messageBoxes().size(), c.pressed == 0 ? 1u : 0u);
  }
}

// A box with an owner stands over the middle of it; one without stays where
// the platform puts it.
TEST_F(DialogTest, MessageBoxIsCentredOverItsOwner) {
  vellato::testing::Watchdog watchdog(60);
  RecordingWindow owner;
  MoveWindow(owner.hwnd(), 100, 80, 600, 400, TRUE);
  RECT box{};
  headlessFrontEnd().addStep([&box] { GetWindowRect(WindowModel::activeModalDialog(), &box); });
  MessageBox(owner.hwnd(), "Stop playing?", "Vellato", MB_OK);
  // The owner's centre is (100 + 600/2, 80 + 400/2) = (400, 280), and the box's midpoint must land
  // on it.
  EXPECT_EQ((box.left + box.right) / 2, 100 + 600 / 2);
  EXPECT_EQ((box.top + box.bottom) / 2, 80 + 400 / 2);
  EXPECT_GT(box.right - box.left, 0);
  headlessFrontEnd().addStep([&box] { GetWindowRect(WindowModel::activeModalDialog(), &box); });
  MessageBox(0, "Stop playing?", "Vellato", MB_OK);
  // With no owner, the box keeps its top-left corner at 0, 0.
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
}

// The text's room follows its lines: every line of a long text stays in
// view, above the buttons, and a short one keeps the box small.
TEST_F(DialogTest, MessageBoxMakesRoomForEveryLineOfItsText) {
  vellato::testing::Watchdog watchdog(60);
  struct Room {
    RECT text;
    RECT button;
    RECT box;
  };
  // The step runs inside MessageBox: it reads the box's rect, files the Static child's rect as
  // text and every other child's rect as button (only OK with MB_OK), then clicks OK to end the
  // box. room is returned after MessageBox returns.
  auto measure = [](const char* text) {
    Room room{};
    headlessFrontEnd().addStep([&room] {
      const HWND box = WindowModel::activeModalDialog();
      GetWindowRect(box, &room.box);
      for (HWND child : WindowModel::find(box)->children()) {
        GetWindowRect(child, WindowModel::find(child)->kind() == vellato::platform::ControlKind::Static ? &room.text
                                                                                                        : &room.button);
      }
      input::click(GetDlgItem(box, IDOK));
    });
    MessageBox(0, text, "Vellato", MB_OK);
    return room;
  };
  const POINT cell = vellato::platform::frontEnd().averageCharSize();  // a line is 8 dialog units: one cell high
  const Room small = measure("Stop playing?");
  const std::string path = "/home/ana/Music/Collections/Jazz/Second Night/Encore/" + std::string(60, 'x') + ".mid";
  const Room large = measure((path + "\nThis folder does not exist.\nCheck the path and try again.").c_str());
  // A one-line text still gets three cell heights of room.
  EXPECT_EQ(small.text.bottom - small.text.top, 3 * cell.y);
  const int lines = 2 + 2;  // the path wraps once in 280 units, then two short lines
  EXPECT_GE(large.text.bottom - large.text.top, lines * cell.y);
  EXPECT_GT(large.button.top, large.text.bottom);
  EXPECT_GT(large.box.bottom, large.button.bottom);
  EXPECT_GT(large.box.bottom - large.box.top, small.box.bottom - small.box.top);
}

// A box is at least as wide as its caption beside the title bar's buttons,
// however short its text ("MidiOpenOutput Error" over "0006").
TEST_F(DialogTest, MessageBoxIsAsWideAsItsCaption) {
  vellato::testing::Watchdog watchdog(60);
  RECT box{};
  headlessFrontEnd().addStep([&box] { GetWindowRect(WindowModel::activeModalDialog(), &box); });
  MessageBox(0, "0006", "MidiOpenOutput Error", MB_OK);
  const POINT caption = vellato::platform::frontEnd().textExtent("MidiOpenOutput Error", 20);
  // The width must cover the caption's extent, measured by the same front-end, plus 72 pixels.
  EXPECT_GE(box.right - box.left, caption.x + 72);
}

// MB_ICONWARNING names no buttons, so the box has OK alone, and Escape answers it with IDOK rather
// than IDCANCEL.
TEST_F(DialogTest, EscapeOnALoneOkButtonAnswersOk) {
  vellato::testing::Watchdog watchdog(60);
  headlessFrontEnd().addStep([] {
    const HWND box = WindowModel::activeModalDialog();
    input::key(GetDlgItem(box, IDOK), VK_ESCAPE);
  });
  EXPECT_EQ(MessageBox(0, "Unable to load Custom Controls", "Vellato", MB_ICONWARNING), IDOK);
  EXPECT_TRUE(headlessFrontEnd().messageBoxes().empty());  // the script answered, not the front-end
}

}  // namespace
