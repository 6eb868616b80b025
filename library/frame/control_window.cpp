/*
 * Holds the control window handle set through _SetControlWnd and sends it commands, the
 * end-of-song stop and the panel's list and tempo text. preparePanelForPlay looks up the tempo
 * field and clears the list; showTempo writes only while the window is still the one that field
 * came from.
 */
#include "library/frame/control_window.h"

#include <cstdio>

#include "library/frame/library_lock.h"
#include "library/tonekit.h"
#include "platform/ui/window.h"

namespace tonekit {
namespace {

HWND window = 0;
// The tempo field of the panel it was found in.
HWND tempoField = 0;
// Compared in showTempo so a tempo field from an earlier window is never written after the handle
// changes.
HWND tempoFieldOwner = 0;

}  // namespace

HWND controlWindow() { return window; }

void postControlCommand(WPARAM command, LPARAM value) {
  if (window != 0) PostNotice(window, WM_COMMAND, command, value);
}

void postEndOfSong() {
  if (window != 0) PostLatestNotice(window, WM_COMMAND, TONEKIT_STOP_COMMAND, 0);
}

void preparePanelForPlay() {
  tempoFieldOwner = window;
  tempoField = window != 0 ? GetDlgItem(window, TONEKIT_TEMPO_FIELD) : 0;
  const HWND list = window != 0 ? GetDlgItem(window, TONEKIT_TEXT_LIST) : 0;
  if (list != 0) SendMessage(list, LB_RESETCONTENT, 0, 0);
}

void appendToPanelTextList(const char* line) {
  const HWND list = window != 0 ? GetDlgItem(window, TONEKIT_TEXT_LIST) : 0;
  if (list == 0) return;
  SendMessage(list, LB_ADDSTRING, 0, PointerParam(line));
  const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
  // Scrolls so the line just added is at the top of the visible list.
  SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(count - 1), 0);
}

void showTempo(int16_t bpm) {
  if (window == 0 || window != tempoFieldOwner || tempoField == 0) return;
  // The posted set-text takes its own copy of the text.
  char text[8];
  // Any int16 value, such as -32768, fits in 8 characters with its terminator.
  std::snprintf(text, sizeof text, "%d", bpm);
  PostLatestNotice(tempoField, WM_SETTEXT, 0, PointerParam(text));
}

}  // namespace tonekit

extern "C" HWND _SetControlWnd(HWND handle) { return tonekit::lockedSet(tonekit::window, handle); }
