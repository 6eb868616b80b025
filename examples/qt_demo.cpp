// A demo of the Qt front-end (not the program): a dialog with every control
// kind, driven by an ordinary message loop. The spins and the position bar
// change their fields, the list takes lines, "Message box" and "Modal" open
// platform dialogs, and minimizing the dialog leaves the demo's icon in the
// task bar (opening it brings the dialog back).
//   qt-demo [--quit-after MS] [--screenshot FILE.png]
#include <QPixmap>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/qt/qt_frontend.h"
#include "platform/qt/qt_session.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

namespace {

// Ids start at 101 and run on one by one; CheckRadioButton at 193 takes kNormal to kMute as a
// range, so those three must stay consecutive and in that order.
enum : int16_t {
  kPlay = 101,
  kStop,
  kMessageBox,
  kModal,
  kExit,
  kTempo,
  kTempoSpin,
  kVolume,
  kVolumeSpin,
  kPosition,
  kCurrent,
  kLength,
  kEvents,
  kPlayList,
  kDebug,
  kLock,
  kNormal,
  kSoft,
  kMute,
  kName,
};

// Each row gives id, class, text, x, y, width, height and style; rows with id -1 are labels that
// no code addresses.
const DLGITEMTEMPLATE kItems[] = {
    {-1, "BorShade", "Pla&y Control", 5, 3, 220, 50, WS_VISIBLE},
    {kPlay, "BUTTON", "&Play", 10, 14, 45, 15, WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP},
    {kStop, "BUTTON", "&Stop", 60, 14, 45, 15, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP},
    {kPosition, "SCROLLBAR", "", 110, 17, 110, 9, WS_VISIBLE | SBS_HORZ | WS_TABSTOP},
    {-1, "BorStatic", "Current", 110, 32, 30, 9, WS_VISIBLE | SS_LEFT},
    {kCurrent, "STATIC", "0", 140, 32, 20, 9, WS_VISIBLE | SS_RIGHT},
    {-1, "BorStatic", "Length", 170, 32, 25, 9, WS_VISIBLE | SS_LEFT},
    {kLength, "STATIC", "32", 195, 32, 20, 9, WS_VISIBLE | SS_RIGHT},
    {-1, "STATIC", "Play L&ist", 10, 37, 40, 9, WS_VISIBLE | SS_LEFT},
    {kPlayList, "COMBOBOX", "", 230, 6, 95, 60, WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {-1, "BorShade", "Tempo P&ct.", 230, 24, 45, 29, WS_VISIBLE},
    {kTempo, "EDIT", "100", 235, 36, 24, 12, WS_VISIBLE | WS_BORDER | WS_DISABLED | 2},
    {kTempoSpin, "SCROLLBAR", "", 260, 36, 10, 12, WS_VISIBLE | SBS_VERT},
    {-1, "BorShade", "&Volume", 280, 24, 45, 29, WS_VISIBLE},
    {kVolume, "EDIT", "100", 285, 36, 24, 12, WS_VISIBLE | WS_BORDER | WS_DISABLED | 2},
    {kVolumeSpin, "SCROLLBAR", "", 310, 36, 10, 12, WS_VISIBLE | SBS_VERT},
    {-1, "BUTTON", "Presets", 5, 57, 95, 50, WS_VISIBLE | BS_GROUPBOX},
    {kNormal, "BorRadio", "&Normal", 10, 68, 50, 10, WS_VISIBLE | BS_AUTORADIOBUTTON | WS_TABSTOP},
    {kSoft, "BorRadio", "So&ft", 10, 80, 50, 10, WS_VISIBLE | BS_AUTORADIOBUTTON},
    {kMute, "BorRadio", "&Mute", 10, 92, 50, 10, WS_VISIBLE | BS_AUTORADIOBUTTON},
    {kLock, "BUTTON", "&Lock", 60, 68, 35, 10, WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP},
    {kDebug, "BorCheck", "Debug", 60, 80, 35, 10, WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP},
    {-1, "BorStatic", "Text Events", 105, 57, 60, 9, WS_VISIBLE | SS_LEFT},
    {kEvents, "LISTBOX", "", 105, 67, 220, 40, WS_VISIBLE | LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP},
    {-1, "STATIC", "Na&me:", 5, 115, 30, 9, WS_VISIBLE | SS_LEFT},
    {kName, "EDIT", "Caf\xE9 mix", 35, 113, 90, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP},
    {kMessageBox, "BUTTON", "Message &box", 150, 112, 55, 15, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP},
    {kModal, "BUTTON", "Mo&dal...", 210, 112, 55, 15, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP},
    {kExit, "BUTTON", "E&xit", 270, 112, 55, 15, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP},
};
// The item count is worked out from kItems, so rows added to kItems are picked up without touching
// this line.
const DLGTEMPLATE kTemplate = {"bordlg",
                               "Vellato - Qt demo",
                               40,
                               40,
                               330,
                               132,
                               WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                               "MS Sans Serif",
                               8,
                               kItems,
                               sizeof kItems / sizeof kItems[0]};

const DLGITEMTEMPLATE kModalItems[] = {
    {-1, "STATIC", "A modal dialog: the demo's dialog waits until it ends.", 8, 8, 150, 20, WS_VISIBLE | SS_LEFT},
    {IDOK, "BUTTON", "OK", 40, 34, 40, 14, WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP},
    {IDCANCEL, "BUTTON", "Cancel", 90, 34, 40, 14, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP},
};
// The item count 3 is written out by hand and must match the rows of kModalItems.
const DLGTEMPLATE kModalTemplate = {"bordlg", "Modal", 80,          80, 170, 54, WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                    nullptr,  0,       kModalItems, 3};

// Shared by the procedures and main: the hidden window that stands for the demo and is destroyed
// to end the loop, the demo dialog, the --screenshot path, and the front-end, which stays null
// until the session exists.
HWND runningWindow = 0;
HWND demoDialog = 0;
const char* screenshotPath = nullptr;
vellato::platform::qt::QtFrontEnd* qtFrontEnd = nullptr;

// LB_ADDSTRING answers the new line's index, and scrolling that index to the top keeps the newest
// line in view.
void addLine(HWND dialog, const std::string& line) {
  const LRESULT index = SendDlgItemMessage(dialog, kEvents, LB_ADDSTRING, 0, PointerParam(line.c_str()));
  SendDlgItemMessage(dialog, kEvents, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
}

// Reads the field as an unsigned number, adds delta, and writes the result back only when it lies
// within low to high. For example, 200 + 1 = 201 with high 200 leaves the field unchanged.
void stepField(HWND dialog, int16_t id, int delta, int low, int high) {
  BOOL ok = FALSE;
  const int value = static_cast<int>(GetDlgItemInt(dialog, id, &ok, FALSE)) + delta;
  if (value >= low && value <= high) SetDlgItemInt(dialog, id, static_cast<UINT>(value), FALSE);
}

// Does nothing without --screenshot or a front-end. It grabs the Qt widget that shows the dialog
// and prints the path only when the save succeeds.
void saveScreenshot(HWND dialog) {
  if (screenshotPath == nullptr || qtFrontEnd == nullptr) return;
  QWidget* w = qtFrontEnd->widget(dialog);
  if (w != nullptr && w->grab().save(QString::fromLocal8Bit(screenshotPath))) {
    std::printf("screenshot: %s\n", screenshotPath);
  }
}

// Either button ends the dialog with its own id, which DialogBoxIndirectParam hands back at 211;
// TRUE for WM_INITDIALOG and FALSE for the rest.
BOOL modalProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
    EndDialog(dialog, static_cast<int16_t>(wParam));
    return TRUE;
  }
  return msg == WM_INITDIALOG ? TRUE : FALSE;
}

// TRUE marks a message as handled here; FALSE leaves it to the dialog's own handling.
BOOL demoProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      // Fills the play list with three names and selects the first.
      for (const char* s : {"first.mid", "second.mid", "third.mid"}) {
        SendDlgItemMessage(dialog, kPlayList, CB_ADDSTRING, 0, PointerParam(s));
      }
      SendDlgItemMessage(dialog, kPlayList, CB_SETCURSEL, 0, 0);
      // The range 0 to 32 matches the "32" that the Length label shows.
      SetScrollRange(GetDlgItem(dialog, kPosition), SB_CTL, 0, 32, FALSE);
      CheckRadioButton(dialog, kNormal, kMute, kNormal);
      addLine(dialog, "Text events appear here");
      return TRUE;
    case WM_COMMAND:
      // wParam carries the control id; for the list controls the notification code comes in the
      // high word of lParam (220, 223).
      switch (wParam) {
        case kPlay:
          addLine(dialog, "Play");
          break;
        case kStop:
          addLine(dialog, "Stop");
          break;
        case kMessageBox: {
          const int16_t answer = MessageBox(dialog, "Save the play list?", "Vellato", MB_YESNOCANCEL);
          addLine(dialog, "Message box answered " + std::to_string(answer));
          break;
        }
        case kModal:
          // The nested dialog blocks here until OK or Cancel, and its result is logged.
          addLine(dialog, "Modal dialog ended with " +
                              std::to_string(DialogBoxIndirectParam(0, &kModalTemplate, dialog, modalProc, 0)));
          break;
        case kExit:
        // Cancel ends the demo as Exit does. The screenshot is taken first, while the dialog still
        // exists. Destroying runningWindow reaches WM_DESTROY in runningProc, which posts the quit
        // that ends the loop in main.
        case IDCANCEL:
          saveScreenshot(dialog);
          DestroyWindow(dialog);
          DestroyWindow(runningWindow);
          break;
        case kPlayList:
          if (HIWORD(static_cast<DWORD>(lParam)) == CBN_SELENDOK) addLine(dialog, "Play list entry chosen");
          break;
        case kEvents:
          if (HIWORD(static_cast<DWORD>(lParam)) == LBN_DBLCLK) addLine(dialog, "Line double-clicked");
          break;
        default:
          // Other ids are not handled here.
          return FALSE;
      }
      return TRUE;
    case WM_VSCROLL: {
      // The spin bar's handle is taken from the high word of lParam, and its id picks the field;
      // any bar other than the tempo spin steps the volume.
      const auto bar = static_cast<int16_t>(GetDlgCtrlID(HIWORD(static_cast<DWORD>(lParam))));
      const int16_t field = bar == kTempoSpin ? kTempo : kVolume;
      // Up stops at 200 for tempo and at 127 for volume; down stops at 1 for both.
      if (wParam == SB_LINEUP) stepField(dialog, field, 1, 1, bar == kTempoSpin ? 200 : 127);
      if (wParam == SB_LINEDOWN) stepField(dialog, field, -1, 1, 200);
      return TRUE;
    }
    case WM_HSCROLL: {
      // Only the position bar is horizontal, so it is fetched by id rather than from lParam.
      const HWND bar = GetDlgItem(dialog, kPosition);
      int16_t pos = GetScrollPos(bar, SB_CTL);
      switch (wParam) {
        case SB_LINEUP:
          --pos;
          break;
        case SB_LINEDOWN:
          ++pos;
          break;
        case SB_PAGEUP:
          // A page moves four steps.
          pos = static_cast<int16_t>(pos - 4);
          break;
        case SB_PAGEDOWN:
          pos = static_cast<int16_t>(pos + 4);
          break;
        case SB_THUMBTRACK:
          // While the thumb is dragged, its position comes in the low word of lParam.
          pos = static_cast<int16_t>(LOWORD(static_cast<DWORD>(lParam)));
          break;
        default:
          // Other scroll codes leave the bar and the label as they are.
          return TRUE;
      }
      SetScrollPos(bar, SB_CTL, pos, TRUE);
      // The position is read back from the bar rather than taken from pos, so Current shows what
      // the bar holds.
      SetDlgItemInt(dialog, kCurrent, static_cast<UINT>(GetScrollPos(bar, SB_CTL)), FALSE);
      return TRUE;
    }
    case WM_SYSCOMMAND:
      // Minimizing the dialog hides it and leaves the demo's icon.
      if ((wParam & 0xFFF0) == SC_MINIMIZE) {
        ShowWindow(dialog, SW_HIDE);
        ShowWindow(runningWindow, SW_MINIMIZE);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// The hidden top-level window that stands for the demo as an icon.
LRESULT runningProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    // Sent when the icon is opened: the dialog comes back and this window hides again, so it is
    // never shown open.
    case WM_QUERYOPEN:
      ShowWindow(demoDialog, SW_SHOW);
      ShowWindow(hwnd, SW_HIDE);
      return 0;  // never shown as an open window
    case WM_DESTROY:
      // Quit code 0 becomes main's exit status through msg.wParam.
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int quitAfterMs = 0;
  // Unknown arguments are skipped, and so is a flag without a value. A --quit-after that atoi
  // reads as 0 or less starts no timer.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quit-after") == 0 && i + 1 < argc) {
      quitAfterMs = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshotPath = argv[++i];
    }
  }
  // Checked before the session is made; the program ends with status 2 when there is no display.
  if (!vellato::platform::qt::QtSession::displayAvailable()) {
    std::fprintf(stderr, "qt-demo: no display (set DISPLAY, or QT_QPA_PLATFORM=offscreen)\n");
    return 2;
  }
  // As the program starts it: the session makes the application and installs the front-end.
  vellato::platform::qt::QtSession session(argc, argv);
  // Valid for as long as session lives, which is until main returns.
  qtFrontEnd = &session.frontEnd();

  // The class is registered before CreateWindow names it. The window has no WS_VISIBLE, so it
  // starts hidden.
  WNDCLASS runningClass{};
  runningClass.lpfnWndProc = runningProc;
  runningClass.lpszClassName = "VellatoDemoRunning";
  RegisterClass(&runningClass);
  runningWindow =
      CreateWindow("VellatoDemoRunning", "Vellato - Qt demo", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, 0, 0, 0, nullptr);
  demoDialog = CreateDialogIndirectParam(0, &kTemplate, 0, demoProc, 0);
  if (runningWindow == 0 || demoDialog == 0) {
    std::fprintf(stderr, "qt-demo: the dialog could not be created\n");
    // Status 1 when either window is missing.
    return 1;
  }
  std::thread quitter;
  std::atomic<bool> stop{false};
  if (quitAfterMs > 0) {
    // Another thread only posts; the dialog's own Exit does the rest.
    quitter = std::thread([&] {
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(quitAfterMs);
      // The thread polls every 10 ms, so setting stop ends the wait early.
      while (!stop.load() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      // The thread sends only the Exit command, and only if the loop has not already ended.
      if (!stop.load()) PostMessage(demoDialog, WM_COMMAND, kExit, 0);
    });
  }
  MSG msg;
  // GetMessage answers 0 on the quit message.
  while (GetMessage(&msg, 0, 0, 0)) {
    // After Exit the dialog is destroyed before the quit arrives, hence the IsWindow check.
    // IsDialogMessage takes the dialog's keyboard messages.
    if (IsWindow(demoDialog) && IsDialogMessage(demoDialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // stop is set before the join, so a pending timer thread ends within about 10 ms instead of
  // waiting out its time.
  stop.store(true);
  if (quitter.joinable()) quitter.join();
  return static_cast<int>(msg.wParam);
}
