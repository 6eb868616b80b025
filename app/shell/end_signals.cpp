// SIGINT, SIGTERM and SIGHUP end the program as closing it does: the first
// asks the running window for the close sequence (notes released, the device
// reset and closed, places saved, the hand-over socket removed) and the
// process then ends with the signal's status; a second hurries the end but
// still releases every note and removes the socket first.
#include <atomic>

#include "app/app.h"
#include "app/shell/end_signals.h"
#include "platform/desktop/file_hand_over.h"
#include "platform/process/end_signals.h"
#include "platform/ui/window.h"

namespace {

std::atomic<HWND> runningWindow{0};
std::atomic<UINT> endRequest{0};

// On the watcher thread: a request that no flood of posts can refuse. Before
// the running window exists the loop simply ends.
void AskToEnd(int signal) {
  const HWND window = runningWindow.load();
  if (window == 0 || !PostLatestNotice(window, endRequest.load(), static_cast<WPARAM>(signal), 0)) {
    PostQuitMessage(0);
  }
}

// On the watcher thread, without waiting for the program's: the library's
// lock keeps it apart from the program's own calls.
void HurryToEnd(int) {
  _StopPlay();
  _AllOff();
  _CloseMidi();
  vellato::desktop::handOverListener().removeSocket();
}

}  // namespace

void WatchEndSignals() {
  endRequest.store(RegisterWindowMessage("vellato_EndRequested"));
  vellato::platform::watchEndSignals(AskToEnd, HurryToEnd);
}

void EndSignalsTo(HWND window) { runningWindow.store(window); }

BOOL EndRequested(UINT msg) { return msg != 0 && msg == endRequest.load() ? TRUE : FALSE; }
