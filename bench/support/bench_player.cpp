/*
 * Drives the library's real-time playback from a benchmark: startLibrary registers a hidden
 * control window and opens output, playToEnd starts play at tick 0 and pumps messages until the
 * window procedure sees the stop command or GetMessage returns 0, and stopLibrary closes
 * everything again. The `ended` flag is shared between the procedure and the loop, and
 * startLibrary must run first so the window exists to receive the end command.
 */
#include "bench/support/bench_player.h"

#include "library/tonekit.h"
#include "platform/headless/headless_frontend.h"
#include "platform/ui/window.h"

namespace vellato::bench {
namespace {

bool ended = false;
HWND window = 0;

LRESULT procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND && wParam == TONEKIT_STOP_COMMAND && lParam == 0) {
    ended = true;
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

bool startLibrary() {
  // The library's failure boxes are answered (and a failed start reported) rather than waited on.
  vellato::platform::setFrontEnd(&vellato::platform::headlessFrontEnd());
  WNDCLASS wc{};
  wc.lpfnWndProc = procedure;
  wc.lpszClassName = "BenchControl";
  RegisterClass(&wc);
  window = CreateWindow("BenchControl", "bench", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
  _InitMessageBuf();
  _MMDllStart();
  _InitNoteMap();
  _SetTempo(120);
  _SetMasterVolume(100);
  _SetControlWnd(window);
  return window != 0 && _OpenMidi(-1) == 0;
}

void stopLibrary() {
  _SetControlWnd(0);
  _CloseMid();
  _TermMessageBuf();
  _CloseMidi();
  _MMDllEnd();
  if (window != 0) DestroyWindow(window);
  window = 0;
}

bool playToEnd() {
  ended = false;
  _Play(0);
  if (_TestPlay() == 0) return false;
  MSG msg;
  while (!ended && GetMessage(&msg, 0, 0, 0)) {
    DispatchMessage(&msg);
    // After each dispatched message, keeps calling _DisplayMessage while it returns non-zero
    // before waiting again.
    while (_DisplayMessage() != 0) {
    }
  }
  return ended;
}

}  // namespace vellato::bench
