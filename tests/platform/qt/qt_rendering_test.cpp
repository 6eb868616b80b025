// The Qt front-end draws a template dialog with every control kind from the
// model, follows every change of the model, and saves a screenshot.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>

#include "platform/qt/control_widgets.h"
#include "platform/qt/scroll_bar_widget.h"
#include "platform/qt/top_level_widget.h"
#include "platform/ui/dialog.h"
#include "platform/ui/icon.h"
#include "platform/ui/window.h"
#include "qt_test_fixture.h"
#include "support/recording_window.h"
#include "support/watchdog.h"

using namespace vellato::platform::qt;
using vellato::testing::QtUiTest;

namespace {

// Drives a dialog model through Win32-style calls and checks the Qt widgets that the front-end
// builds for it. kItems and kTemplate describe one dialog with a control of each kind tested.
// everyControlProc fills its list, drop-down list, scroll bar and buttons when WM_INITDIALOG
// arrives, and the fixture creates that dialog before every test. Each test changes the model with
// calls such as SendDlgItemMessage or ShowWindow, then reads the matching widget back through
// frontEnd() without pumping events, so every check depends on the model having already pushed the
// change to the widget.
enum : int16_t {
  kFrame = 200,
  kGroup,
  kLabel,
  kCentred,
  kRight,
  kEdit,
  kDisabledEdit,
  kSpin,
  kPlay,
  kDefault,
  kCheck,
  kRadioA,
  kRadioB,
  kList,
  kCombo,
  kPosition,
  kHidden,
  kLatin1,
};

// Item layout is in dialog units, and each id from the enum links an entry to the tests' item(id)
// lookups. The test expects the BorShade, BorStatic, BorCheck and BorRadio classes to produce the
// same widgets as a frame, a static, a check box and a radio button. The last label's text is not
// UTF-8, and the first test checks how it is converted.
const DLGITEMTEMPLATE kItems[] = {
    {kFrame, "BorShade", "Pla&y Control", 5, 3, 150, 55, WS_VISIBLE},
    {kGroup, "BUTTON", "&Volume", 160, 3, 80, 55, WS_VISIBLE | BS_GROUPBOX},
    {kLabel, "STATIC", "Play L&ist", 10, 15, 40, 9, WS_VISIBLE | SS_LEFT},
    {kCentred, "BorStatic", "4", 55, 15, 20, 9, WS_VISIBLE | SS_CENTER},
    {kRight, "STATIC", "120", 80, 15, 20, 9, WS_VISIBLE | SS_RIGHT},
    {kEdit, "EDIT", "100", 10, 28, 30, 12, WS_VISIBLE | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {kDisabledEdit, "EDIT", "120", 45, 28, 30, 12, WS_VISIBLE | WS_BORDER | WS_DISABLED | 2},
    {kSpin, "SCROLLBAR", "", 76, 28, 10, 12, WS_VISIBLE | SBS_VERT},
    {kPlay, "BUTTON", "&Play", 95, 26, 55, 15, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP},
    {kDefault, "BUTTON", "OK", 95, 42, 55, 14, WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP},
    {kCheck, "BorCheck", "&Lock", 165, 15, 40, 10, WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP},
    {kRadioA, "BorRadio", "&Normal", 165, 28, 50, 10, WS_VISIBLE | BS_AUTORADIOBUTTON},
    {kRadioB, "BUTTON", "So&ft", 165, 40, 50, 10, WS_VISIBLE | BS_AUTORADIOBUTTON},
    {kList, "LISTBOX", "", 5, 62, 150, 40, WS_VISIBLE | LBS_NOTIFY | WS_BORDER | WS_VSCROLL},
    {kCombo, "COMBOBOX", "", 160, 62, 80, 50, WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {kPosition, "SCROLLBAR", "", 10, 44, 80, 9, WS_VISIBLE | SBS_HORZ},
    {kHidden, "BUTTON", "Hidden", 160, 80, 40, 14, WS_VISIBLE},
    {kLatin1, "STATIC", "Caf\xE9 \x93quoted\x94", 160, 95, 80, 9, WS_VISIBLE | SS_LEFT},
};
// The template's cx and cy go through the same dialog-unit conversion as the items, and
// DialogUnitsFollowTheDialogFont compares the result with the top-level widget's size. The item
// count is computed from the array, so adding an entry needs no other change.
const DLGTEMPLATE kTemplate = {"bordlg",
                               "Every control",
                               10,
                               10,
                               245,
                               108,
                               WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                               "MS Sans Serif",
                               8,
                               kItems,
                               sizeof kItems / sizeof kItems[0]};

// Handles only WM_INITDIALOG and returns FALSE for everything else. It returns TRUE after setting
// the state that EveryControlKindHasItsWidgetAndState reads back.
BOOL everyControlProc(HWND dialog, UINT msg, WPARAM, LPARAM) {
  if (msg != WM_INITDIALOG) return FALSE;
  for (const char* line :
       {"Track 1: Piano", "Track 2: Bass", "Track 3: Drums", "Track 4: Strings", "Track 5: Lead", "Track 6: Pad"}) {
    SendDlgItemMessage(dialog, kList, LB_ADDSTRING, 0, PointerParam(line));
  }
  // Selecting row 1 ("Track 2: Bass") leaves row 0 unselected, and the screenshot test compares
  // the colours of exactly these two rows.
  SendDlgItemMessage(dialog, kList, LB_SETCURSEL, 1, 0);
  for (const char* entry : {"first.mid", "second.mid"}) {
    SendDlgItemMessage(dialog, kCombo, CB_ADDSTRING, 0, PointerParam(entry));
  }
  SendDlgItemMessage(dialog, kCombo, CB_SETCURSEL, 1, 0);
  // The range is set before the position, so 10 falls inside 0..40.
  // WidgetsFollowEveryChangeOfTheModel later shrinks the range to 0..5 and expects the position to
  // be pulled to 5.
  SetScrollRange(GetDlgItem(dialog, kPosition), SB_CTL, 0, 40, FALSE);
  SetScrollPos(GetDlgItem(dialog, kPosition), SB_CTL, 10, TRUE);
  CheckDlgButton(dialog, kCheck, BST_CHECKED);
  CheckRadioButton(dialog, kRadioA, kRadioB, kRadioA);
  // The template gives this button WS_VISIBLE, so it is hidden only here, after creation. That
  // lets the tests check that hiding and showing reach an existing widget.
  ShowWindow(GetDlgItem(dialog, kHidden), SW_HIDE);
  return TRUE;
}

class QtRenderingTest : public QtUiTest {
 protected:
  void SetUp() override {
    QtUiTest::SetUp();
    // A null handle fails the ASSERT and ends the test before any widget lookup.
    dialog_ = CreateDialogIndirectParam(0, &kTemplate, 0, everyControlProc, 0);
    ASSERT_NE(dialog_, 0);
  }
  // Both helpers look the item up by id on each call, so they work only while dialog_ exists. That
  // is why the destroy check copies the Play handle out first.
  HWND item(int16_t id) const { return GetDlgItem(dialog_, id); }
  QWidget* widget(int16_t id) { return frontEnd().widget(item(id)); }
  HWND dialog_ = 0;
};

TEST_F(QtRenderingTest, EveryControlKindHasItsWidgetAndState) {
  // isVisibleTo(dialog widget) is used below instead of isVisible, so visibility is judged
  // relative to the dialog and does not depend on whether the dialog is actually mapped on screen.
  EXPECT_TRUE(widgetOf<TopLevelWidget>(dialog_).isWindow());
  EXPECT_EQ(frontEnd().widget(dialog_)->windowTitle(), "Every control");
  EXPECT_EQ(widgetOf<FrameWidget>(item(kFrame)).title(), "Pla&y Control");
  EXPECT_EQ(widgetOf<FrameWidget>(item(kGroup)).title(), "&Volume");
  EXPECT_EQ(widgetOf<StaticWidget>(item(kLabel)).text(), "Play L&ist");
  // The expected string is the label's single-byte text decoded as Windows-1252, which is the code
  // page named in the edit test's comment.
  EXPECT_EQ(widgetOf<StaticWidget>(item(kLatin1)).text(),
            QString::fromUtf8("Caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D"));
  EXPECT_EQ(widgetOf<EditWidget>(item(kEdit)).text(), "100");
  EXPECT_FALSE(widget(kDisabledEdit)->isEnabled());
  EXPECT_EQ(widgetOf<EditWidget>(item(kDisabledEdit)).alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_TRUE(widgetOf<ScrollBarWidget>(item(kSpin)).spin());
  EXPECT_FALSE(widgetOf<ScrollBarWidget>(item(kPosition)).spin());
  EXPECT_EQ(widgetOf<PushButtonWidget>(item(kPlay)).text(), "&Play");
  EXPECT_TRUE(widgetOf<PushButtonWidget>(item(kDefault)).isDefault());
  EXPECT_EQ(widgetOf<CheckBoxWidget>(item(kCheck)).checkState(), Qt::Checked);
  EXPECT_TRUE(widgetOf<RadioButtonWidget>(item(kRadioA)).isChecked());
  EXPECT_FALSE(widgetOf<RadioButtonWidget>(item(kRadioB)).isChecked());
  auto* list = &widgetOf<ListBoxWidget>(item(kList));
  // The init proc added six tracks and selected index 1.
  EXPECT_EQ(list->count(), 6);
  EXPECT_EQ(list->currentRow(), 1);
  auto* combo = &widgetOf<ComboBoxWidget>(item(kCombo));
  EXPECT_EQ(combo->currentText(), "second.mid");
  auto* position = &widgetOf<ScrollBarWidget>(item(kPosition));
  EXPECT_EQ(position->range(), std::make_pair(0, 40));
  EXPECT_EQ(position->position(), 10);
  EXPECT_FALSE(widget(kHidden)->isVisibleTo(frontEnd().widget(dialog_)));
  EXPECT_TRUE(widget(kPlay)->isVisibleTo(frontEnd().widget(dialog_)));
}

// Dialog units become pixels from the dialog font: x by a quarter of the
// average character width, y by an eighth of its height.
TEST_F(QtRenderingTest, DialogUnitsFollowTheDialogFont) {
  const POINT base = frontEnd().averageCharSize();
  EXPECT_EQ(base.x, dialogFontCharSize(frontEnd().dialogFont()).x);
  EXPECT_GT(base.x, 3);
  EXPECT_GT(base.y, base.x);
  // For example, with an average character of 6×13 pixels, kEdit at (10, 28) sized 30×12 becomes
  // QRect(15, 45, 45, 19). Integer division truncates, so 28·13/8 = 45 and 12·13/8 = 19.
  auto px = [&](int v) { return v * base.x / 4; };
  auto py = [&](int v) { return v * base.y / 8; };
  for (const DLGITEMTEMPLATE& t : kItems) {
    if (t.id == kCombo) continue;  // one line tall; its list drops down
    EXPECT_EQ(widget(t.id)->geometry(), QRect(px(t.x), py(t.y), px(t.cx), py(t.cy))) << t.id;
  }
  EXPECT_EQ(frontEnd().widget(dialog_)->size(), QSize(px(kTemplate.cx), py(kTemplate.cy)));
}

// Each change of the model reaches the widget at once.
TEST_F(QtRenderingTest, WidgetsFollowEveryChangeOfTheModel) {
  SetDlgItemText(dialog_, kPlay, "&Pause");
  EXPECT_EQ(widgetOf<PushButtonWidget>(item(kPlay)).text(), "&Pause");
  SetDlgItemText(dialog_, kFrame, "Tempo P&ct.");
  EXPECT_EQ(widgetOf<FrameWidget>(item(kFrame)).title(), "Tempo P&ct.");
  SetDlgItemText(dialog_, kEdit, "87");
  EXPECT_EQ(widgetOf<EditWidget>(item(kEdit)).text(), "87");
  SetWindowText(dialog_, "Vellato - song.mid");
  EXPECT_EQ(frontEnd().widget(dialog_)->windowTitle(), "Vellato - song.mid");
  EnableWindow(item(kPlay), FALSE);
  EXPECT_FALSE(widget(kPlay)->isEnabled());
  EnableWindow(item(kDisabledEdit), TRUE);
  EXPECT_TRUE(widget(kDisabledEdit)->isEnabled());
  ShowWindow(item(kHidden), SW_SHOW);
  EXPECT_TRUE(widget(kHidden)->isVisibleTo(frontEnd().widget(dialog_)));
  ShowWindow(item(kCheck), SW_HIDE);
  EXPECT_FALSE(widget(kCheck)->isVisibleTo(frontEnd().widget(dialog_)));
  CheckDlgButton(dialog_, kCheck, BST_UNCHECKED);
  EXPECT_EQ(widgetOf<CheckBoxWidget>(item(kCheck)).checkState(), Qt::Unchecked);
  CheckRadioButton(dialog_, kRadioA, kRadioB, kRadioB);
  EXPECT_FALSE(widgetOf<RadioButtonWidget>(item(kRadioA)).isChecked());
  EXPECT_TRUE(widgetOf<RadioButtonWidget>(item(kRadioB)).isChecked());

  auto* list = &widgetOf<ListBoxWidget>(item(kList));
  for (int i = 0; i < 30; ++i) {
    const std::string line = "line " + std::to_string(i);
    SendDlgItemMessage(dialog_, kList, LB_ADDSTRING, 0, PointerParam(line.c_str()));
  }
  EXPECT_EQ(list->count(), 36);
  EXPECT_EQ(list->item(35)->text(), "line 29");
  // Putting index 35 at the top forces the list to scroll to the end, which pushes row 0 out of
  // the viewport.
  SendDlgItemMessage(dialog_, kList, LB_SETTOPINDEX, 35, 0);
  EXPECT_TRUE(list->viewport()->rect().intersects(list->visualItemRect(list->item(35))));  // the newest line in view
  EXPECT_FALSE(list->viewport()->rect().intersects(list->visualItemRect(list->item(0))));
  // Deleting index 0 removes "Track 1: Piano", so "Track 2: Bass" moves up to row 0.
  SendDlgItemMessage(dialog_, kList, LB_DELETESTRING, 0, 0);
  EXPECT_EQ(list->count(), 35);
  EXPECT_EQ(list->item(0)->text(), "Track 2: Bass");
  // An index of -1 clears the selection instead of selecting a row.
  SendDlgItemMessage(dialog_, kList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  EXPECT_TRUE(list->selectedItems().isEmpty());
  SendDlgItemMessage(dialog_, kList, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(list->count(), 0);

  auto* combo = &widgetOf<ComboBoxWidget>(item(kCombo));
  SendDlgItemMessage(dialog_, kCombo, CB_ADDSTRING, 0, PointerParam("third.mid"));
  SendDlgItemMessage(dialog_, kCombo, CB_SETCURSEL, 2, 0);
  EXPECT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->currentText(), "third.mid");

  auto* position = &widgetOf<ScrollBarWidget>(item(kPosition));
  // The position was 10, which is outside the new range 0..5, so the widget is expected to show it
  // clamped to the top of the range.
  SetScrollRange(item(kPosition), SB_CTL, 0, 5, TRUE);
  EXPECT_EQ(position->range(), std::make_pair(0, 5));
  EXPECT_EQ(position->position(), 5);
  SetScrollPos(item(kPosition), SB_CTL, 2, TRUE);
  EXPECT_EQ(position->position(), 2);

  // The focus widget is read from the dialog widget, so this shows that SetFocus on a child handle
  // moves Qt focus inside the same top-level widget.
  SetFocus(item(kEdit));
  EXPECT_EQ(frontEnd().widget(dialog_)->focusWidget(), widget(kEdit));
  SetFocus(item(kCombo));
  EXPECT_EQ(frontEnd().widget(dialog_)->focusWidget(), widget(kCombo));

  // These coordinates are the screen rectangle of a top-level window, not dialog units, so no font
  // conversion applies.
  MoveWindow(dialog_, 40, 30, 300, 200, TRUE);
  // A top-level window's place is its frame's, as the model's screen rectangle.
  EXPECT_EQ(frontEnd().widget(dialog_)->pos(), QPoint(40, 30));
  EXPECT_EQ(frontEnd().widget(dialog_)->size(), QSize(300, 200));
  ShowWindow(dialog_, SW_MINIMIZE);
  EXPECT_TRUE(frontEnd().widget(dialog_)->isMinimized());
  ShowWindow(dialog_, SW_RESTORE);
  EXPECT_FALSE(frontEnd().widget(dialog_)->isMinimized());
  ShowWindow(dialog_, SW_HIDE);
  EXPECT_FALSE(frontEnd().widget(dialog_)->isVisible());

  const HWND play = item(kPlay);
  // Destroying the dialog must also drop the mapping for each child. Otherwise
  // frontEnd().widget(play) would return a widget that has been deleted along with its parent.
  DestroyWindow(dialog_);
  EXPECT_EQ(frontEnd().widget(dialog_), nullptr);
  EXPECT_EQ(frontEnd().widget(play), nullptr);
}

// The rows of a list or a drop-down list change from the first item the
// model changed on: the rows before it are never taken out and added again
// (a play list of thousands of entries grows one entry at a time).
TEST_F(QtRenderingTest, ListMirrorsRedoOnlyTheRowsFromTheFirstChange) {
  // The same scenario runs on the list box and then on the drop-down list, choosing the matching
  // LB_ or CB_ message for each step.
  for (const int16_t id : {kList, kCombo}) {
    SCOPED_TRACE(id == kList ? "list box" : "drop-down list");
    const bool list = id == kList;
    QAbstractItemModel* rows =
        list ? widgetOf<ListBoxWidget>(item(id)).model() : widgetOf<ComboBoxWidget>(item(id)).model();
    const UINT add = list ? LB_ADDSTRING : CB_ADDSTRING;
    const UINT insert = list ? LB_INSERTSTRING : CB_INSERTSTRING;
    const UINT remove = list ? LB_DELETESTRING : CB_DELETESTRING;
    const UINT reset = list ? LB_RESETCONTENT : CB_RESETCONTENT;
    // Clearing the control first makes row numbers start from 0, whatever the fixture added
    // before.
    SendDlgItemMessage(dialog_, id, reset, 0, 0);
    // This keeps the lowest first-removed row reported since connecting, so after several changes
    // it holds the earliest row the mirror touched.
    int removedFrom = -1;  // the first row taken out, -1 for none
    const QMetaObject::Connection watching =
        QObject::connect(rows, &QAbstractItemModel::rowsRemoved, [&](const QModelIndex&, int first, int) {
          if (removedFrom < 0 || first < removedFrom) removedFrom = first;
        });
    for (int i = 0; i < 200; ++i) {
      const std::string entry = "/songs/" + std::to_string(i) + ".mid";
      // Each append is expected to add a row at the end and never remove one, so removedFrom stays
      // -1.
      SendDlgItemMessage(dialog_, id, add, 0, PointerParam(entry.c_str()));
    }
    EXPECT_EQ(removedFrom, -1) << "appending takes no row out";
    EXPECT_EQ(rows->rowCount(), 200);
    // Inserting at 150 gives 201 rows. The mirror may take out and re-add rows from 150 onward,
    // but nothing before that.
    SendDlgItemMessage(dialog_, id, insert, 150, PointerParam("/songs/new.mid"));
    EXPECT_EQ(removedFrom, 150);
    // Removing row 120 brings the count back to 200 and lowers removedFrom to 120. The inserted
    // entry shifts from 150 to 149, row 120 now holds the old 121, and row 199 holds the old 199.
    SendDlgItemMessage(dialog_, id, remove, 120, 0);
    EXPECT_EQ(removedFrom, 120);
    ASSERT_EQ(rows->rowCount(), 200);
    const auto text = [&](int row) { return rows->index(row, 0).data().toString().toStdString(); };
    EXPECT_EQ(text(119), "/songs/119.mid");
    EXPECT_EQ(text(120), "/songs/121.mid");
    EXPECT_EQ(text(149), "/songs/new.mid");
    EXPECT_EQ(text(199), "/songs/199.mid");
    // The lambda captures removedFrom by reference, and that variable is local to this loop pass.
    // Disconnecting stops later signals from writing to it after the pass ends.
    QObject::disconnect(watching);
  }
}

// The edit shows the model's caret and selection, over UTF-8 and Windows-1252 texts.
TEST_F(QtRenderingTest, TheEditShowsTheModelsCaretAndSelection) {
  auto& edit = widgetOf<EditWidget>(item(kEdit));
  SetDlgItemText(dialog_, kEdit, "caf\xC3\xA9 song");
  // The caret ends after the last character, and "café song" has 9 characters even though it is 10
  // bytes long.
  EXPECT_EQ(edit.cursorPosition(), 9);
  // The byte offsets 5..10 map to characters 4..9 because bytes 3 and 4 form the single "é". That
  // yields " song" starting at character 4.
  SendDlgItemMessage(dialog_, kEdit, EM_SETSEL, 0, MAKELPARAM(5, 10));  // "é" is two bytes, one character
  EXPECT_EQ(edit.selectedText(), " song");
  EXPECT_EQ(edit.selectionStart(), 4);
  // The same text, now with a single-byte é, has 9 bytes, so byte offset 3 is character 3, just
  // before the é.
  SetDlgItemText(dialog_, kEdit, "caf\xE9 song");
  SendDlgItemMessage(dialog_, kEdit, EM_SETSEL, 0, MAKELPARAM(3, 3));
  EXPECT_FALSE(edit.hasSelectedText());
  EXPECT_EQ(edit.cursorPosition(), 3);
}

// The screenshot is the test's artifact: the dialog as the user sees it.
TEST_F(QtRenderingTest, ScreenshotOfEveryControlIsSaved) {
  QWidget* window = frontEnd().widget(dialog_);
  // The artifact directory comes from a compile-time definition and is created if it is missing.
  // Removing the old file first means a stale screenshot can never pass the load check.
  ASSERT_TRUE(QDir().mkpath(VELLATO_ARTIFACT_DIR));
  const QString path = QStringLiteral(VELLATO_ARTIFACT_DIR "/qt-every-control.png");
  QFile::remove(path);
  const QImage shot = window->grab().toImage();
  ASSERT_TRUE(shot.save(path));
  QImage loaded;
  ASSERT_TRUE(loaded.load(path));
  // The grabbed image is in device pixels, so its size is the widget's logical size scaled by the
  // device pixel ratio.
  EXPECT_EQ(loaded.size(), window->size() * window->devicePixelRatio());
  // The selected list line is drawn in the highlight colour, the others on the base.
  auto* list = &widgetOf<ListBoxWidget>(item(kList));
  // Samples 2 pixels inside the top-left corner of a row, mapped from viewport coordinates to
  // window coordinates, so the pixel lies on the row's fill and not on a border.
  auto pixelOfRow = [&](int row) {
    return loaded.pixelColor(
        list->viewport()->mapTo(window, list->visualItemRect(list->item(row)).topLeft() + QPoint(2, 2)));
  };
  // This is the sum of absolute RGB differences. Each row is judged by which palette colour it is
  // closer to, not by an exact match, so anti-aliasing and style shading do not break the checks.
  auto distance = [](QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
  };
  const QColor highlight = list->palette().color(QPalette::Highlight);
  const QColor base = list->palette().color(QPalette::Base);
  EXPECT_LT(distance(pixelOfRow(1), highlight), distance(pixelOfRow(1), base));
  EXPECT_LT(distance(pixelOfRow(0), base), distance(pixelOfRow(0), highlight));
}

// A message box is a platform dialog drawn like any other; its nested loop
// waits in Qt's event loop, where the user's click on OK ends it.
TEST_F(QtRenderingTest, MessageBoxIsDrawnAndAnsweredThroughItsWidget) {
  vellato::testing::Watchdog watchdog(30);
  QString caption;
  QString text;
  bool ownedAndModal = false;
  // A zero-delay single shot runs only once an event loop processes events. Here that is the
  // message box's nested loop inside MessageBox below, so the box already exists when the lambda
  // runs.
  QTimer::singleShot(0, [&] {
    const HWND box = vellato::platform::WindowModel::activeModalDialog();
    QWidget* boxWidget = frontEnd().widget(box);
    ASSERT_NE(boxWidget, nullptr);
    caption = boxWidget->windowTitle();
    // Window modality alone does not keep the box above the dialog, so the test also requires the
    // box's native window to be transient for the dialog's native window.
    ownedAndModal = boxWidget->windowModality() == Qt::WindowModal && boxWidget->windowHandle() != nullptr &&
                    boxWidget->windowHandle()->transientParent() == frontEnd().widget(dialog_)->windowHandle();
    for (HWND child : vellato::platform::WindowModel::find(box)->children()) {
      auto* s = dynamic_cast<StaticWidget*>(frontEnd().widget(child));
      // Only the first StaticWidget child's text is kept, so an icon or other static control later
      // in the box cannot overwrite it.
      if (s != nullptr && text.isEmpty()) text = s->text();
    }
    boxWidget->grab().save(QStringLiteral(VELLATO_ARTIFACT_DIR "/qt-message-box.png"));
    // Clicking the widget of the IDNO button is what ends the nested loop, and it makes MessageBox
    // return IDNO.
    QTest::mouseClick(frontEnd().widget(GetDlgItem(box, IDNO)), Qt::LeftButton);
  });
  EXPECT_EQ(MessageBox(dialog_, "Save the play list?", "Vellato", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(caption, "Vellato");
  EXPECT_EQ(text, "Save the play list?");
  EXPECT_TRUE(ownedAndModal);  // it stays above the dialog it blocks
}

// A minimized top-level window stands in the task bar with its caption and
// the program's icon; opening it asks the window first (here it refuses and
// hides itself, as a window that only stands for the program does).
TEST_F(QtRenderingTest, MinimizedWindowShowsAsTheProgramIcon) {
  vellato::testing::RecordingWindow running(0, 0, WS_OVERLAPPEDWINDOW);
  // Every message other than WM_QUERYOPEN goes to DefWindowProc. WM_QUERYOPEN hides the window and
  // returns 0, which refuses the restore.
  running.setHandler([&](UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (msg != WM_QUERYOPEN) return DefWindowProc(running.hwnd(), msg, wParam, lParam);
    ShowWindow(running.hwnd(), SW_HIDE);
    return 0;
  });
  SetWindowText(running.hwnd(), "Vellato - song.mid");
  ShowWindow(running.hwnd(), SW_SHOWMINIMIZED);
  QWidget* icon = frontEnd().widget(running.hwnd());
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(icon->isVisible());
  EXPECT_TRUE(icon->isMinimized());
  EXPECT_EQ(icon->windowTitle(), "Vellato - song.mid");
  // Comparing cache keys shows the window uses the front-end's program icon itself, not a copy
  // taken once. After setProgramIcon the key must match again.
  EXPECT_EQ(icon->windowIcon().cacheKey(), frontEnd().programIcon().cacheKey());
  QPixmap other(16, 16);
  other.fill(Qt::red);
  frontEnd().setProgramIcon(QIcon(other));
  EXPECT_EQ(icon->windowIcon().cacheKey(), frontEnd().programIcon().cacheKey());

  running.clear();
  icon->setWindowState(Qt::WindowNoState);  // the user opens the icon
  vellato::testing::RecordingWindow::pump();
  // The user's restore is expected to arrive as WM_SYSCOMMAND with SC_RESTORE followed by
  // WM_QUERYOPEN. Because the handler refused, the window stays iconic and its icon widget is
  // hidden.
  const auto asked = running.only({WM_SYSCOMMAND, WM_QUERYOPEN});
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].wParam, SC_RESTORE);
  EXPECT_EQ(asked[1].message, WM_QUERYOPEN);
  EXPECT_FALSE(icon->isVisible());
  EXPECT_TRUE(IsIconic(running.hwnd()));

  // The window manager reports the hidden icon's state as it lets it go:
  // that is no gesture of the user's, and the model hears nothing of it.
  running.clear();
  // These state changes are made directly on the hidden widget, as the window manager would make
  // them. The front-end is expected to treat them as not coming from the user and send nothing to
  // the model.
  icon->setWindowState(Qt::WindowMinimized);
  icon->setWindowState(Qt::WindowNoState);
  vellato::testing::RecordingWindow::pump();
  EXPECT_TRUE(running.only({WM_SYSCOMMAND, WM_QUERYOPEN}).empty());
  EXPECT_FALSE(IsWindowVisible(running.hwnd()));
}

// A class's icon is its windows' icon, and the program's while it has none of its own.
TEST_F(QtRenderingTest, ClassIconShowsOnItsWindows) {
  // The icon data is a 16×16 solid red image encoded as PNG in memory, so every sampled pixel
  // should be red.
  QImage red(16, 16, QImage::Format_ARGB32);
  red.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(red.save(&buffer, "PNG"));
  // The 0x0100 and 3000 passed here must be the same pair later given to LoadIcon, or the class
  // would get no icon.
  ASSERT_TRUE(RegisterIcon(0x0100, 3000, reinterpret_cast<const unsigned char*>(png.constData()),
                           static_cast<uint32_t>(png.size())));
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.hIcon = LoadIcon(0x0100, MAKEINTRESOURCE(3000));
  wc.lpszClassName = "VellatoIconClass";
  ASSERT_TRUE(RegisterClass(&wc));
  const HWND window = CreateWindow("VellatoIconClass", "Vellato", WS_OVERLAPPEDWINDOW, 0, 0, 200, 50, 0, 0, 0, nullptr);
  const QIcon shown = frontEnd().widget(window)->windowIcon();
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
  // The program icon is also expected to show the class icon's image, since it had none of its own
  // beforehand.
  EXPECT_EQ(frontEnd().programIcon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
  DestroyWindow(window);
}

// Where the desktop keeps windows' places to itself, a move is not reported
// and the profile's places stay as they are.
TEST_F(QtRenderingTest, OnlyDesktopsThatPlaceWindowsReportMoves) {
  // The arguments are Qt platform plugin names. The X11 and offscreen plugins count as placing
  // windows, and both Wayland variants do not.
  EXPECT_TRUE(vellato::platform::qt::placesWindows(QStringLiteral("xcb")));
  EXPECT_TRUE(vellato::platform::qt::placesWindows(QStringLiteral("offscreen")));
  EXPECT_FALSE(vellato::platform::qt::placesWindows(QStringLiteral("wayland")));
  EXPECT_FALSE(vellato::platform::qt::placesWindows(QStringLiteral("wayland-egl")));
}

}  // namespace
