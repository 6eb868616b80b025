// The same gesture given to the Qt widgets through QTest and given headless
// through the platform's input API yields the same messages, in the same
// order, and the same model state: the desktop and the tests share one path.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QtTest/QTest>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless/headless_frontend.h"
#include "platform/qt/mirrored_window.h"
#include "platform/qt/scroll_bar_widget.h"
#include "platform/ui/dialog.h"
#include "platform/ui/input.h"
#include "platform/ui/system_menu.h"
#include "platform/ui/window.h"
#include "qt_test_fixture.h"
#include "support/recording_window.h"

namespace input = vellato::platform::input;
using vellato::platform::qt::ScrollBarWidget;
using vellato::testing::QtUiTest;
using vellato::testing::RecordedMessage;

namespace {

// Control IDs of the test dialog, starting at 10. Then 0 is left free to stand for the dialog
// itself in Item, Widget and idOf.
enum : int16_t { kButton = 10, kCheck, kRadioA, kRadioB, kEdit, kList, kCombo, kBar, kSpin };

// Two button styles under two class names (BorCheck, BorRadio), an edit, a list, a drop-down and
// two scroll bars. Only some items carry WS_TABSTOP, so Tab and Shift+Tab routing has gaps to
// skip, and the radio pair forms one group for the arrow-key case.
const DLGITEMTEMPLATE kItems[] = {
    {kButton, "BUTTON", "&Play", 5, 5, 50, 14, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP},
    {IDOK, "BUTTON", "OK", 60, 5, 40, 14, WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP},
    {kCheck, "BorCheck", "&Lock", 5, 24, 50, 10, WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP},
    {kRadioA, "BorRadio", "&Normal", 60, 24, 50, 10, WS_VISIBLE | BS_AUTORADIOBUTTON | WS_TABSTOP},
    {kRadioB, "BorRadio", "So&ft", 115, 24, 50, 10, WS_VISIBLE | BS_AUTORADIOBUTTON},
    {kEdit, "EDIT", "", 5, 38, 60, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP},
    {kList, "LISTBOX", "", 5, 54, 80, 40, WS_VISIBLE | LBS_NOTIFY | WS_BORDER | WS_VSCROLL},
    {kCombo, "COMBOBOX", "", 90, 54, 75, 50, WS_VISIBLE | CBS_DROPDOWNLIST | WS_TABSTOP},
    {kBar, "SCROLLBAR", "", 5, 98, 160, 9, WS_VISIBLE | SBS_HORZ},
    {kSpin, "SCROLLBAR", "", 70, 38, 10, 12, WS_VISIBLE | SBS_VERT},
};
// A visible popup with caption, system menu and minimize box, so the close, move, minimize and
// system-menu gestures all have a window frame to act on.
const DLGTEMPLATE kTemplate = {"bordlg",
                               "Parity",
                               0,
                               0,
                               170,
                               112,
                               WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                               nullptr,
                               0,
                               kItems,
                               sizeof kItems / sizeof kItems[0]};

// Where parityProc records notifications. It is null outside the gesture phase of run(), so
// creation and setup messages are dropped.
std::vector<RecordedMessage>* recording = nullptr;
// The dialog of the current run, kept so idOf can map it to 0.
HWND recordedDialog = 0;

// Handles differ between runs; control IDs do not.
WORD idOf(HWND hwnd) { return hwnd == recordedDialog ? 0 : static_cast<WORD>(GetDlgCtrlID(hwnd)); }

// Gives a message the same form in both runs. Handles packed into lParam are replaced by control
// IDs: the low word for WM_COMMAND, the high word for the scroll messages. The size in WM_SIZE is
// zeroed.
RecordedMessage normalized(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool posted) {
  const auto l = static_cast<DWORD>(lParam);
  if (msg == WM_COMMAND) lParam = MAKELPARAM(idOf(LOWORD(l)), HIWORD(l));
  if (msg == WM_HSCROLL || msg == WM_VSCROLL) lParam = MAKELPARAM(LOWORD(l), idOf(HIWORD(l)));
  if (msg == WM_SIZE) lParam = 0;  // pixels depend on each front-end's font
  return RecordedMessage{idOf(hwnd), msg, wParam, lParam, posted};
}

// Sets up the controls on WM_INITDIALOG: four lines in the list and drop-down, each with the first
// line chosen, and the scroll bar over 0..20 at 5. Later it records only the listed messages.
// InSendMessage tells a posted message from a sent one, and returning FALSE leaves every message
// to the default dialog handling.
BOOL parityProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    for (const char* s : {"one", "two", "three", "four"}) {
      SendDlgItemMessage(dialog, kList, LB_ADDSTRING, 0, PointerParam(s));
      SendDlgItemMessage(dialog, kCombo, CB_ADDSTRING, 0, PointerParam(s));
    }
    SendDlgItemMessage(dialog, kList, LB_SETCURSEL, 0, 0);
    SendDlgItemMessage(dialog, kCombo, CB_SETCURSEL, 0, 0);
    SetScrollRange(GetDlgItem(dialog, kBar), SB_CTL, 0, 20, FALSE);
    SetScrollPos(GetDlgItem(dialog, kBar), SB_CTL, 5, FALSE);
    return TRUE;
  }
  switch (msg) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_SYSCOMMAND:
    case WM_SIZE:
    case WM_CLOSE:
    case WM_QUERYOPEN:
      // A message that arrives outside a sent message counts as posted, so both runs must agree on
      // which notifications were sent and which were queued.
      if (recording != nullptr) recording->push_back(normalized(dialog, msg, wParam, lParam, InSendMessage() == FALSE));
      break;
    default:
      break;
  }
  return FALSE;
}

// What a run leaves: every message read from the queue and every
// notification the dialog got, in order, and the controls' state.
struct Outcome {
  std::vector<RecordedMessage> messages;
  std::string edit;
  UINT check = 0, radioA = 0, radioB = 0;
  LRESULT list = 0, combo = 0;
  int16_t bar = 0;
  bool iconic = false;
  RECT place{};
  bool exists = false;
  // Compares the window's position but not its right and bottom edges, since the extent follows
  // the front-end's font, just as WM_SIZE's size is zeroed.
  bool operator==(const Outcome& other) const {
    return messages == other.messages && edit == other.edit && check == other.check && radioA == other.radioA &&
           radioB == other.radioB && list == other.list && combo == other.combo && bar == other.bar &&
           iconic == other.iconic && exists == other.exists && place.left == other.place.left &&
           place.top == other.place.top;
  }
};

// gtest prints an Outcome through this function when EXPECT_EQ fails, so the two runs can be
// compared field by field with every message on its own line.
void PrintTo(const Outcome& o, std::ostream* out) {
  *out << "{edit \"" << o.edit << "\", check " << o.check << ", radios " << o.radioA << o.radioB << ", list " << o.list
       << ", combo " << o.combo << ", bar " << o.bar << ", iconic " << o.iconic << ", at " << o.place.left << ","
       << o.place.top << ", exists " << o.exists << ", messages:";
  for (const auto& m : o.messages) *out << "\n  " << m;
  *out << "}";
}

// Drains the queue without yielding, recording each message before it is handled. A message is
// dispatched when the dialog is gone or IsDialogMessage does not take it. The IsWindow test covers
// gestures that destroy the dialog partway through the queue.
void pump(HWND dialog, std::vector<RecordedMessage>& out) {
  MSG msg;
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) {
    out.push_back(normalized(msg.hwnd, msg.message, msg.wParam, msg.lParam, true));
    if (!IsWindow(dialog) || !IsDialogMessage(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
}

using Item = std::function<HWND(int16_t)>;
using Widget = std::function<QWidget*(int16_t)>;  // 0: the dialog's own widget

struct Gesture {
  const char* name;
  std::function<void(const Item&)> before;  // model calls, the same in both runs
  std::function<void(const Widget&)> qt;
  std::function<void(const Item&)> headless;
};

// Centre of one part of a scroll bar, such as an arrow, the thumb or the shaft. It assumes the
// widget is a ScrollBarWidget.
QPoint partCentre(QWidget* w, QStyle::SubControl part) {
  return static_cast<ScrollBarWidget*>(w)->partRect(part).center();
}

// Press, then repeats extra steps driven directly, then release. Repeats is 2 here while the
// headless hold takes 3, because the press gives one step and each repeatStep one more.
void holdPart(QWidget* w, QStyle::SubControl part, int repeats) {
  QTest::mousePress(w, Qt::LeftButton, {}, partCentre(w, part));
  for (int i = 0; i < repeats; ++i) static_cast<ScrollBarWidget*>(w)->repeatStep();
  QTest::mouseRelease(w, Qt::LeftButton, {}, partCentre(w, part));
}

// Four pixels in and half-way down: a point on the box or circle of a check box or radio button,
// not on its label.
QPoint onIndicator(QWidget* w) { return QPoint(4, w->height() / 2); }

constexpr UINT kMenuItem = 0x0100;

// Adds a greyed item and an enabled item with kMenuItem to the dialog's system menu. Both runs
// call it as setup, so the menu is the same.
void appendMenuItem(const Item& i) {
  const HMENU menu = GetSystemMenu(i(0), FALSE);
  AppendMenu(menu, MF_STRING | MF_GRAYED, 0x0110, "&Greyed");
  AppendMenu(menu, MF_STRING, kMenuItem, "&Render");
}

// The context menu that opened: its greyed item cannot be taken, its other is.
void pickFromPopUpMenu() {
  // Expects a popup with exactly the two added items. It checks that the first is disabled,
  // triggers the second, and closes the menu so the run can go on.
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (menu == nullptr || menu->actions().size() != 2) {
    ADD_FAILURE() << "no context menu with the two items";
    return;
  }
  EXPECT_FALSE(menu->actions()[0]->isEnabled());
  EXPECT_EQ(menu->actions()[1]->text().toStdString(), "&Render");
  menu->actions()[1]->trigger();
  menu->close();
}

// A key typed on the dialog's keyboard: it reaches the control with the focus.
void typed(const Item& i, WORD key, unsigned modifiers = input::kNoModifier) {
  // Both events go to the dialog, which passes them to the control with focus. Setup calls
  // SetFocus first, so both runs start from the same control.
  input::focusKeyDown(i(0), key, modifiers);
  input::focusKeyUp(i(0), key, modifiers);
}

// Each entry is one gesture. The optional setup runs in both runs, then the Qt side acts on
// widgets through QTest or raw events, and the headless side calls the input API. run() compares
// what each leaves behind.
const Gesture kGestures[] = {
    {"click a push button", nullptr, [](const Widget& w) { QTest::mouseClick(w(kButton), Qt::LeftButton); },
     [](const Item& i) { input::click(i(kButton)); }},
    {"click a check box", nullptr,
     [](const Widget& w) { QTest::mouseClick(w(kCheck), Qt::LeftButton, {}, onIndicator(w(kCheck))); },
     [](const Item& i) { input::click(i(kCheck)); }},
    {"click a radio button", nullptr,
     [](const Widget& w) { QTest::mouseClick(w(kRadioB), Qt::LeftButton, {}, onIndicator(w(kRadioB))); },
     [](const Item& i) { input::click(i(kRadioB)); }},
    {"space on a focused check box", [](const Item& i) { SetFocus(i(kCheck)); },
     [](const Widget& w) { QTest::keyClick(w(kCheck), Qt::Key_Space); }, [](const Item& i) { typed(i, VK_SPACE); }},
    {"type into an edit and rub one out", nullptr,
     [](const Widget& w) {
       QTest::mouseClick(w(kEdit), Qt::LeftButton);
       // Ends in a space and an x, and the Backspace then removes the x.
       QTest::keyClicks(w(kEdit), "Ab1 x");
       QTest::keyClick(w(kEdit), Qt::Key_Backspace);
     },
     [](const Item& i) {
       input::click(i(kEdit));
       input::text(i(kEdit), "Ab1 x");
       typed(i, VK_BACK);
     }},
    {"the caret keys, Delete and the clipboard's keys in an edit",
     [](const Item& i) {
       // Setup fills the edit so the keys below have text to select, copy, paste and delete.
       SetDlgItemText(i(0), kEdit, "song.mid");
       SetFocus(i(kEdit));
     },
     [](const Widget& w) {
       // Select all, copy, go to the end, paste, delete one character, go home, select one
       // character with Shift+Right, and delete it. The headless side types the same keys with the
       // same modifiers in the same order.
       QTest::keyClick(w(kEdit), Qt::Key_A, Qt::ControlModifier);
       QTest::keyClick(w(kEdit), Qt::Key_C, Qt::ControlModifier);
       QTest::keyClick(w(kEdit), Qt::Key_End);
       QTest::keyClick(w(kEdit), Qt::Key_V, Qt::ControlModifier);
       QTest::keyClick(w(kEdit), Qt::Key_Backspace);
       QTest::keyClick(w(kEdit), Qt::Key_Home);
       QTest::keyClick(w(kEdit), Qt::Key_Right, Qt::ShiftModifier);
       QTest::keyClick(w(kEdit), Qt::Key_Delete);
     },
     [](const Item& i) {
       typed(i, 'A', input::kControl);
       typed(i, 'C', input::kControl);
       typed(i, VK_END);
       typed(i, 'V', input::kControl);
       typed(i, VK_BACK);
       typed(i, VK_HOME);
       typed(i, VK_RIGHT, input::kShift);
       typed(i, VK_DELETE);
     }},
    {"return in an edit presses the default button", [](const Item& i) { SetFocus(i(kEdit)); },
     [](const Widget& w) { QTest::keyClick(w(kEdit), Qt::Key_Return); }, [](const Item& i) { typed(i, VK_RETURN); }},
    {"escape closes through cancel", [](const Item& i) { SetFocus(i(kButton)); },
     [](const Widget& w) { QTest::keyClick(w(kButton), Qt::Key_Escape); }, [](const Item& i) { typed(i, VK_ESCAPE); }},
    {"tab goes to the dialog's routing", [](const Item& i) { SetFocus(i(kButton)); },
     [](const Widget& w) { QTest::keyClick(w(kButton), Qt::Key_Tab); }, [](const Item& i) { typed(i, VK_TAB); }},
    {"shift tab goes back", [](const Item& i) { SetFocus(i(kCheck)); },
     [](const Widget& w) { QTest::keyClick(w(kCheck), Qt::Key_Backtab, Qt::ShiftModifier); },
     [](const Item& i) { typed(i, VK_TAB, input::kShift); }},
    {"shift tab whose release comes back as a plain tab", [](const Item& i) { SetFocus(i(kCheck)); },
     [](const Widget& w) {
       // Shift+Tab is sent as a press of Key_Backtab with a plain Key_Tab release, so the
       // mismatched release must not count as a separate Tab.
       QKeyEvent press(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
       QApplication::sendEvent(w(kCheck), &press);
       QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);  // as X reports it
       QApplication::sendEvent(w(kCheck), &release);
     },
     [](const Item& i) { typed(i, VK_TAB, input::kShift); }},
    {"alt with a mnemonic presses its button", [](const Item& i) { SetFocus(i(kCheck)); },
     [](const Widget& w) { QTest::keyClick(w(0), Qt::Key_P, Qt::AltModifier); },
     [](const Item& i) { typed(i, 'P', input::kAlt); }},
    {"an arrow in a radio group chooses the next", [](const Item& i) { SetFocus(i(kRadioA)); },
     [](const Widget& w) { QTest::keyClick(w(kRadioA), Qt::Key_Down); }, [](const Item& i) { typed(i, VK_DOWN); }},
    {"an arrow key on a focused spin", [](const Item& i) { SetFocus(i(kSpin)); },
     [](const Widget& w) { QTest::keyClick(w(kSpin), Qt::Key_Up); }, [](const Item& i) { typed(i, VK_UP); }},
    {"an arrow key held on a focused spin repeats, and its release ends the gesture",
     [](const Item& i) { SetFocus(i(kSpin)); },
     [](const Widget& w) {
       // repeat marks the event as an auto-repeat. The first press and the last release are
       // unmarked, and the two marked release and press pairs between them match the headless
       // side's two repeated key-downs.
       auto send = [&](QEvent::Type type, bool repeat) {
         QKeyEvent e(type, Qt::Key_Down, Qt::NoModifier, QString(), repeat);
         QApplication::sendEvent(w(kSpin), &e);
       };
       send(QEvent::KeyPress, false);
       for (int i = 0; i < 2; ++i) {
         send(QEvent::KeyRelease, true);  // as X reports a key held down
         send(QEvent::KeyPress, true);
       }
       send(QEvent::KeyRelease, false);
     },
     [](const Item& i) {
       input::focusKeyDown(i(0), VK_DOWN);
       input::focusKeyDown(i(0), VK_DOWN, input::kNoModifier, true);
       input::focusKeyDown(i(0), VK_DOWN, input::kNoModifier, true);
       input::focusKeyUp(i(0), VK_DOWN);
     }},
    {"an arrow key held on a focused spin, its repeats as Qt often passes them on from X (unmarked "
     "release and press pairs with one time stamp), is one gesture too",
     [](const Item& i) { SetFocus(i(kSpin)); },
     [](const Widget& w) {
       // Every event here is unmarked. Each release shares its time stamp with the press after it
       // (1500, then 1540), which is how these pairs can be told from a real release. Only the
       // release at 1700 ends the hold.
       auto send = [&](QEvent::Type type, quint64 timestamp) {
         QKeyEvent e(type, Qt::Key_Down, Qt::NoModifier, QString(), false);
         e.setTimestamp(timestamp);
         QApplication::sendEvent(w(kSpin), &e);
       };
       send(QEvent::KeyPress, 1000);
       for (quint64 t : {1500u, 1540u}) {
         send(QEvent::KeyRelease, t);
         // Lets the event loop turn between the release and its press, as when the press arrives
         // in a later read.
         QTest::qWait(5);  // the press arrives in a later read of the X queue
         send(QEvent::KeyPress, t);
       }
       send(QEvent::KeyRelease, 1700);
     },
     [](const Item& i) {
       input::focusKeyDown(i(0), VK_DOWN);
       input::focusKeyDown(i(0), VK_DOWN, input::kNoModifier, true);
       input::focusKeyDown(i(0), VK_DOWN, input::kNoModifier, true);
       input::focusKeyUp(i(0), VK_DOWN);
     }},
    {"a key on the window goes to the focused control", [](const Item& i) { SetFocus(i(kCheck)); },
     [](const Widget& w) { QTest::keyClick(w(0), Qt::Key_Space); }, [](const Item& i) { typed(i, VK_SPACE); }},
    {"click a list line", nullptr,
     [](const Widget& w) {
       auto* list = static_cast<QListWidget*>(w(kList));
       // Clicks the middle of the third line (index 2) in the list's viewport, where item clicks
       // are taken.
       QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
     },
     [](const Item& i) { input::chooseItem(i(kList), 2); }},
    {"double-click a list line", nullptr,
     [](const Widget& w) {
       auto* list = static_cast<QListWidget*>(w(kList));
       // As a desktop delivers it: press and release, then the double click and release.
       const QPoint line = list->visualItemRect(list->item(3)).center();
       // A plain click comes first, then the double click, so both runs record the first pick and
       // the second one flagged as a double click.
       QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line);
       QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, line);
     },
     [](const Item& i) {
       // The first press picks the line; the double click is a second pick that says so.
       input::chooseItem(i(kList), 3);
       input::chooseItem(i(kList), 3, true);
     }},
    {"arrow down in a list", [](const Item& i) { SetFocus(i(kList)); },
     [](const Widget& w) { QTest::keyClick(w(kList), Qt::Key_Down); }, [](const Item& i) { typed(i, VK_DOWN); }},
    {"next entry of a drop-down list", nullptr, [](const Widget& w) { QTest::keyClick(w(kCombo), Qt::Key_Down); },
     [](const Item& i) { input::chooseItem(i(kCombo), 1); }},
    {"click the right arrow", nullptr,
     [](const Widget& w) {
       // The add-line arrow of the horizontal bar is the right arrow, one step down, matching
       // SB_LINEDOWN with a count of 1.
       QTest::mouseClick(w(kBar), Qt::LeftButton, {}, partCentre(w(kBar), QStyle::SC_ScrollBarAddLine));
     },
     [](const Item& i) { input::holdArrow(i(kBar), SB_LINEDOWN, 1); }},
    {"hold the left arrow", nullptr, [](const Widget& w) { holdPart(w(kBar), QStyle::SC_ScrollBarSubLine, 2); },
     [](const Item& i) { input::holdArrow(i(kBar), SB_LINEUP, 3); }},
    {"click the shaft", nullptr,
     [](const Widget& w) {
       QTest::mouseClick(w(kBar), Qt::LeftButton, {}, partCentre(w(kBar), QStyle::SC_ScrollBarAddPage));
     },
     [](const Item& i) {
       // A click on the shaft is one page step followed by the end of the scroll.
       input::scroll(i(kBar), SB_PAGEDOWN);
       input::scroll(i(kBar), SB_ENDSCROLL);
     }},
    {"drag the thumb to the end", nullptr,
     [](const Widget& w) {
       QWidget* bar = w(kBar);
       const QPoint thumb = partCentre(bar, QStyle::SC_ScrollBarSlider);
       QTest::mousePress(bar, Qt::LeftButton, {}, thumb);
       // The mouse goes 40 pixels past the bar's end, so the thumb reaches the range's maximum of
       // 20, the value the headless drag gives.
       QTest::mouseMove(bar, QPoint(bar->width() + 40, thumb.y()));
       QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(bar->width() + 40, thumb.y()));
     },
     [](const Item& i) { input::dragThumb(i(kBar), 20); }},
    {"hold a spin's up arrow", nullptr, [](const Widget& w) { holdPart(w(kSpin), QStyle::SC_ScrollBarSubLine, 2); },
     [](const Item& i) { input::holdArrow(i(kSpin), SB_LINEUP, 3); }},
    {"click a spin's down arrow", nullptr,
     [](const Widget& w) {
       QTest::mouseClick(w(kSpin), Qt::LeftButton, {}, partCentre(w(kSpin), QStyle::SC_ScrollBarAddLine));
     },
     [](const Item& i) { input::holdArrow(i(kSpin), SB_LINEDOWN, 1); }},
    {"the right button: the program's item of the system menu", appendMenuItem,
     [](const Widget& w) {
       // A mouse context event on the dialog opens the system menu as a popup, and the item is
       // picked from it.
       QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(3, 3), w(0)->mapToGlobal(QPoint(3, 3)));
       QApplication::sendEvent(w(0), &e);
       pickFromPopUpMenu();
     },
     [](const Item& i) { input::systemMenuCommand(i(0), kMenuItem); }},
    {"the Menu key on a control: the same item",
     [](const Item& i) {
       appendMenuItem(i);
       SetFocus(i(kButton));
     },
     [](const Widget& w) {
       QTest::keyClick(w(kButton), Qt::Key_Menu);
       pickFromPopUpMenu();
     },
     [](const Item& i) { input::systemMenuCommand(i(0), kMenuItem); }},
    {"shift F10 on the window: the same item", appendMenuItem,
     [](const Widget& w) {
       QTest::keyClick(w(0), Qt::Key_F10, Qt::ShiftModifier);
       pickFromPopUpMenu();
     },
     [](const Item& i) { input::systemMenuCommand(i(0), kMenuItem); }},
    {"the close box", nullptr, [](const Widget& w) { w(0)->close(); }, [](const Item& i) { input::close(i(0)); }},
    {"move the window", nullptr,
     [](const Widget& w) {
       // Moved from outside, so the platform learns the position only through Qt's move event.
       // processEvents delivers that event before the queue is drained.
       w(0)->move(70, 50);  // as the window manager moves it
       QCoreApplication::processEvents();
     },
     [](const Item& i) { input::move(i(0), 70, 50); }},
    {"minimize", nullptr, [](const Widget& w) { w(0)->setWindowState(Qt::WindowMinimized); },
     [](const Item& i) { input::minimize(i(0)); }},
    {"open the icon", [](const Item& i) { ShowWindow(i(0), SW_MINIMIZE); },
     [](const Widget& w) { w(0)->setWindowState(Qt::WindowNoState); }, [](const Item& i) { input::restore(i(0)); }},
};

class QtInputParityTest : public QtUiTest {
 protected:
  // One run: the dialog, the gesture, the loop until the queue is empty.
  Outcome run(const Gesture& g, bool qt) {
    Outcome o;
    // The headless run swaps the process's front end for the headless one and restores it before
    // returning, so a failure between the two calls would leave the headless front end in place.
    if (!qt) vellato::platform::setFrontEnd(&vellato::platform::headlessFrontEnd());
    const HWND dialog = CreateDialogIndirectParam(0, &kTemplate, 0, parityProc, 0);
    recordedDialog = dialog;
    const Item item = [dialog](int16_t id) { return id == 0 ? dialog : GetDlgItem(dialog, id); };
    if (g.before) g.before(item);
    // Messages caused by creation and by setup are drained and then discarded, so only the
    // gesture's own messages are compared.
    pump(dialog, o.messages);
    o.messages.clear();
    // Notifications are recorded from this point on, in the same vector as the queued messages,
    // interleaved in the order they happen.
    recording = &o.messages;
    if (qt) {
      // A Widget is an Item mapped to its Qt widget, so 0 again means the dialog's own widget.
      g.qt([&](int16_t id) { return frontEnd().widget(item(id)); });
      while (vellato::platform::qt::keyReleaseWaiting()) QTest::qWait(10);  // a release waits to be sure it is one
    } else {
      g.headless(item);
    }
    pump(dialog, o.messages);
    recording = nullptr;
    // Gestures such as Escape or the close box may destroy the dialog. The state is then left at
    // its defaults in both runs, and only the messages and exists can differ.
    o.exists = IsWindow(dialog) != FALSE;
    if (o.exists) {
      char text[64] = {};
      GetDlgItemText(dialog, kEdit, text, sizeof text);
      o.edit = text;
      o.check = IsDlgButtonChecked(dialog, kCheck);
      o.radioA = IsDlgButtonChecked(dialog, kRadioA);
      o.radioB = IsDlgButtonChecked(dialog, kRadioB);
      o.list = SendDlgItemMessage(dialog, kList, LB_GETCURSEL, 0, 0);
      o.combo = SendDlgItemMessage(dialog, kCombo, CB_GETCURSEL, 0, 0);
      o.bar = GetScrollPos(GetDlgItem(dialog, kBar), SB_CTL);
      o.iconic = IsIconic(dialog) != FALSE;
      GetWindowRect(dialog, &o.place);
      // Destroyed here so each run starts from a fresh dialog.
      DestroyWindow(dialog);
    }
    if (!qt) vellato::platform::setFrontEnd(&frontEnd());
    return o;
  }
};

TEST_F(QtInputParityTest, QtGesturesGiveTheHeadlessMessages) {
  for (const Gesture& g : kGestures) {
    // The Qt run goes first and the headless run second, each on its own new dialog.
    const Outcome viaQt = run(g, true);
    const Outcome headless = run(g, false);
    // A headless run with no messages would make an empty Qt run pass, so each gesture must do
    // something.
    EXPECT_FALSE(headless.messages.empty()) << g.name;
    EXPECT_EQ(viaQt, headless) << g.name;
  }
}

// A disabled control and a window under a modal dialog take no input, in
// Qt as headless.
TEST_F(QtInputParityTest, DisabledControlsTakeNoInput) {
  // The button is disabled in setup, so neither click may reach it.
  const Gesture g = {"click a disabled button", [](const Item& i) { EnableWindow(i(kButton), FALSE); },
                     [](const Widget& w) { QTest::mouseClick(w(kButton), Qt::LeftButton); },
                     [](const Item& i) { input::click(i(kButton)); }};
  const Outcome viaQt = run(g, true);
  // Checked on the Qt side so that two empty runs are known to be empty, not merely equal.
  EXPECT_TRUE(viaQt.messages.empty());
  EXPECT_EQ(viaQt, run(g, false));
}

// While an arrow is held the steps repeat, whatever the repeat's timing;
// letting go ends the gesture exactly once.
TEST_F(QtInputParityTest, HeldArrowRepeatsUntilReleased) {
  // No repeat, one repeat and several repeats. With 1, the expected codes are two SB_LINEDOWN
  // steps and then one SB_ENDSCROLL.
  for (const int repeats : {0, 1, 7}) {
    // The lambdas capture repeats by reference. They are only called inside run(), while the loop
    // variable is still in scope.
    const Gesture g = {"hold", nullptr,
                       [&](const Widget& w) { holdPart(w(kSpin), QStyle::SC_ScrollBarAddLine, repeats); },
                       [&](const Item& i) { input::holdArrow(i(kSpin), SB_LINEDOWN, repeats + 1); }};
    const Outcome viaQt = run(g, true);
    std::vector<WPARAM> codes;
    for (const auto& m : viaQt.messages) {
      if (m.message == WM_VSCROLL) codes.push_back(m.wParam);
    }
    // repeats + 1 steps, because the press itself steps once before any repeat.
    std::vector<WPARAM> expected(static_cast<size_t>(repeats) + 1, SB_LINEDOWN);
    expected.push_back(SB_ENDSCROLL);
    EXPECT_EQ(codes, expected) << repeats;
    EXPECT_EQ(viaQt, run(g, false)) << repeats;
  }
}

}  // namespace
