// Start-up, the message loop and the shutdown, in the order the library
// expects them.
#include "app/shell/win_main.h"
#include "app/app.h"
#include "app/panel/media_controls.h"
#include "app/shell/running_window.h"
#include "app/views/lyrics_window.h"
#include "app/windows/route_message.h"
#include "platform/ui/module.h"
#include "platform/ui/window.h"

namespace {

// LoadLibrary reports failure as a handle below this.
constexpr HINSTANCE kFirstModuleHandle = 32;

void RunMessageLoop(MSG& msg) {
  for (;;) {
    // While a song plays, one position notice goes ahead of all other input.
    MSG notice;
    if (_TestPlay() != 0 && PeekMessage(&notice, 0, app.midiTimerMsg, app.midiTimerMsg, PM_NOYIELD | PM_REMOVE)) {
      DispatchMessage(&notice);
    }
    if (!GetMessage(&msg, 0, 0, 0)) return;
    RouteMessage(&msg);
    PublishPlayerState();
    FollowSongInViews();
    // One pending text line per turn; the posted empty message keeps the
    // loop turning until every line is shown.
    if (_DisplayMessage() != 0 && app.hPanel != 0) PostMessage(app.hPanel, WM_NULL, 0, 0);
  }
}

}  // namespace

int16_t WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR, int16_t) {
  ResetAppState();
  if (hPrevInstance != 0) return 1;
  if (!RegisterRunningClass(hInstance)) return 0;
  app.hInstance = hInstance;
  if (!CreateRunningWindow()) return 0;
  ShowWindow(app.hRunningWnd, SW_HIDE);
  const HINSTANCE customControls = LoadLibrary("bwcc.dll");
  if (customControls < kFirstModuleHandle) MessageBox(0, "Unable to load Custom Controls", "Vellato", MB_ICONWARNING);
  app.loadedChunks = 0;
  app.hVoiceDlg = 0;
  app.hTrackDlg = 0;
  app.hLyricsWnd = 0;
  app.hChannelsWnd = 0;
  app.hPanel = 0;
  _InitMessageBuf();
  // The library, the output and the panel all start from this command, once the loop runs.
  PostMessage(app.hRunningWnd, WM_COMMAND, kStartCommand, 0);

  MSG msg{};
  RunMessageLoop(msg);

  _TermPlay();  // however the loop ended, no note is left sounding
  _TermMessageBuf();
  _CloseMidi();
  _MMDllEnd();
  if (customControls >= kFirstModuleHandle) FreeLibrary(customControls);
  return static_cast<int16_t>(msg.wParam);
}
