// "Loop Measures…" of the panel's context menu: the loaded entry's loop, from
// one measure to another, set in a small dialog and kept with the entry (and
// in a sequence file). It takes effect at once, also while the song plays.
#include <cstdio>

#include "app/app.h"
#include "app/panel/loop_command.h"
#include "app/playlist/entry_settings.h"
#include "app/playlist/play_list.h"
#include "app/resources/resources.h"
#include "platform/ui/dialog.h"
#include "platform/ui/system_menu.h"
#include "platform/ui/window.h"

namespace {

void SetEntryLoop(int16_t from, int16_t to) {
  {
    const LockedEntry entry(app.settingsEntry);
    if (!entry) return;
    entry->loopFrom = from;
    entry->loopTo = to;
  }
  ApplyEntryLoop(app.settingsEntry);
}

void FillLoopDialog(HWND dialog) {
  const LockedEntry entry(app.settingsEntry);
  const bool looped = entry && entry->loopFrom > 0;
  SetDlgItemInt(dialog, kLoopFromField, static_cast<UINT>(looped ? entry->loopFrom : 1), FALSE);
  SetDlgItemInt(dialog, kLoopToField, static_cast<UINT>(looped ? entry->loopTo : app.songLength), FALSE);
  char line[64];
  std::snprintf(line, sizeof line, "The song has %d measure%s.", app.songLength, app.songLength == 1 ? "" : "s");
  SetDlgItemText(dialog, kLoopSongLength, line);
}

// OK: a range within the song sets the loop; anything else is said, and the dialog stays.
void TakeLoop(HWND dialog) {
  BOOL fromRead = FALSE;
  BOOL toRead = FALSE;
  const UINT from = GetDlgItemInt(dialog, kLoopFromField, &fromRead, FALSE);
  const UINT to = GetDlgItemInt(dialog, kLoopToField, &toRead, FALSE);
  if (!fromRead || !toRead || from < 1 || to < from || to > static_cast<UINT>(app.songLength)) {
    char text[96];
    std::snprintf(text, sizeof text, "Give measures from 1 to %d, the first not after the last.", app.songLength);
    MessageBox(dialog, text, "Loop Measures", MB_OK | MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(dialog, fromRead && from >= 1 ? kLoopToField : kLoopFromField));
    return;
  }
  SetEntryLoop(static_cast<int16_t>(from), static_cast<int16_t>(to));
  EndDialog(dialog, IDOK);
}

BOOL LoopDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      FillLoopDialog(dialog);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          TakeLoop(dialog);
          return TRUE;
        case kNoLoopButton:
          SetEntryLoop(0, 0);
          EndDialog(dialog, kNoLoopButton);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        default:
          return FALSE;
      }
    case WM_CLOSE:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void ShowLoopCheck(bool looping) {
  if (app.hPanel == 0) return;
  const HMENU menu = GetSystemMenu(app.hPanel, FALSE);
  CheckMenuItem(menu, kLoopCommand, looping ? MF_CHECKED : MF_UNCHECKED);
  EnableMenuItem(menu, kLoopCommand, app.loadedChunks > 0 ? MF_ENABLED : MF_GRAYED);
}

void LoopCommand() {
  if (app.loadedChunks <= 0 || app.settingsEntry < 0) return;
  DialogBox(app.hInstance, MAKEINTRESOURCE(kLoopTemplate), app.hPanel, LoopDlgProc);
}
