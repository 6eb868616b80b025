// The running window: never shown open. It starts the library from a posted
// command, stands as the program's icon while the panel is minimized, and
// its destruction ends the message loop.
#include <initializer_list>

#include "app/app.h"
#include "app/panel/control_panel.h"
#include "app/panel/output_device.h"
#include "app/resources/resources.h"
#include "app/shell/desktop_session.h"
#include "app/shell/end_signals.h"
#include "app/shell/running_window.h"
#include "platform/ui/dialog.h"
#include "platform/ui/icon.h"
#include "platform/ui/module.h"
#include "platform/ui/painting.h"
#include "platform/ui/window.h"

namespace {

constexpr int16_t kStartTempo = 120;
constexpr int16_t kMidiMapper = -1;
constexpr int16_t kPanelFailedExitCode = 2;

void StartLibrary(HWND hwnd) {
  _MMDllStart();
  _InitNoteMap();
  _SetTempo(kStartTempo);
  // A failure has shown its own message box; the panel comes up all the same.
  OpenOutput(kMidiMapper);
  PostMessage(hwnd, WM_COMMAND, kShowPanelCommand, 0);
}

void OpenPanel(HWND hwnd) {
  if (ShowControlPanel()) {
    DesktopReady();
    return;
  }
  // Without its panel the program cannot be used or ended by the user.
  MessageBox(0, "The control panel could not be created, so Vellato ends.", "Vellato", MB_ICONSTOP);
  app.exitCode = kPanelFailedExitCode;
  DestroyWindow(hwnd);
}

// Every way the program ends comes here (the task bar's close while the
// panel is minimized, a signal, the session's end): the panel's close
// sequence runs, which ends by closing this window again.
void CloseProgram(HWND hwnd) {
  if (app.hPanel != 0) {
    SendMessage(app.hPanel, WM_CLOSE, 0, 0);
  } else {
    DestroyWindow(hwnd);
  }
}

// Opening the icon brings the dialogs back; the window itself stays hidden.
void ShowDialogsInstead(HWND hwnd) {
  for (const HWND dialog : {app.hPanel, app.hTrackDlg, app.hVoiceDlg, app.hLyricsWnd, app.hChannelsWnd}) {
    if (dialog != 0) ShowWindow(dialog, SW_SHOW);
  }
  ShowWindow(hwnd, SW_HIDE);
}

}  // namespace

BOOL RegisterRunningClass(HINSTANCE instance) {
  WNDCLASS wc{};
  wc.style = CS_HREDRAW;
  wc.lpfnWndProc = MIDIRUNNINGWNDPROC;
  wc.hInstance = instance;
  wc.hIcon = LoadIcon(instance, MAKEINTRESOURCE(kProgramIcon));
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kRunningClass;
  return RegisterClass(&wc);
}

BOOL CreateRunningWindow() {
  app.midiTimerMsg = RegisterWindowMessage(TONEKIT_TIMER_MESSAGE_NAME);
  app.hRunningWnd = CreateWindow(kRunningClass, kNoFileCaption, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 200, 50, 0,
                                 0, app.hInstance, nullptr);
  EndSignalsTo(app.hRunningWnd);
  return app.hRunningWnd != 0 ? TRUE : FALSE;
}

LRESULT MIDIRUNNINGWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (DesktopMessage(msg)) return 0;
  if (EndRequested(msg)) {
    CloseProgram(hwnd);
    return 0;
  }
  switch (msg) {
    case WM_COMMAND:
      if (wParam == kStartCommand) {
        StartLibrary(hwnd);
        return 0;
      }
      if (wParam == kShowPanelCommand) {
        OpenPanel(hwnd);
        return 0;
      }
      break;
    case WM_QUERYOPEN:
      ShowDialogsInstead(hwnd);
      return 0;
    case WM_CLOSE:
      CloseProgram(hwnd);
      return 0;
    case WM_ENDSESSION:
      if (wParam != 0) CloseProgram(hwnd);
      return 0;
    case WM_DESTROY:
      EndSignalsTo(0);
      DesktopGone();
      if (GetModuleUsage(app.hInstance) == 1) UnregisterClass(kRunningClass, app.hInstance);
      PostQuitMessage(app.exitCode);
      return 0;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}
