// Files given to the program from outside its chooser: on the command line,
// by another copy of the program, dropped on the panel. Each is added as the
// chooser adds a confirmed file, and the first entry is loaded when the list
// was empty, as Open does.
#include <string>

#include "app/app.h"
#include "app/panel/given_files.h"
#include "app/panel/panel_commands.h"
#include "app/playlist/added_files.h"
#include "app/playlist/file_choosers.h"
#include "app/playlist/play_list.h"
#include "app/resources/resources.h"
#include "platform/ui/dialog.h"
#include "platform/ui/drop_files.h"
#include "platform/ui/window.h"

void AcceptDroppedFiles(HWND panel) {
  const std::string types = std::string(kMidiFilePatterns) + ";" + kSequenceFilePattern;
  DragAcceptFileTypes(panel, types.c_str());
}

namespace {

// The Play button's click; while a song plays it would pause.
void PressPlay() {
  PostMessage(app.hPanel, WM_COMMAND, kPlayButton, MAKELPARAM(GetDlgItem(app.hPanel, kPlayButton), BN_CLICKED));
}

// The entry given to play: while a song plays it is the next (as a choice in
// the list is); otherwise it becomes the current entry, in place of a song
// loaded or paused, and plays.
void PlayGivenEntry(int16_t entry) {
  if (_TestPlay() != 0) {
    SendDlgItemMessage(app.hPanel, kPlayList, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
    app.currentEntry = static_cast<int16_t>(entry - 1);
    return;
  }
  if (app.settingsEntry != entry || _IsPaused() != 0) {
    SendMessage(app.hPanel, WM_COMMAND, kStopButton, MAKELPARAM(GetDlgItem(app.hPanel, kStopButton), BN_CLICKED));
    SelectPlayListEntry(entry);
  }
  PressPlay();
}

}  // namespace

void OpenGivenFiles(const std::vector<std::string>& paths, bool play) {
  if (app.hPanel == 0) return;
  const bool wasEmpty = app.playListCount == 0;
  const int16_t firstNew = app.playListCount;
  AddedFiles added;
  bool any = false;
  for (const std::string& path : paths) any = added.addFile(path.c_str()) || any;
  if (any) FilesOpened(wasEmpty);
  added.tellRefusals(app.hPanel);
  // Play acts on the files given: the desktop entry passes it with none when
  // the program is started from the menu, which only brings the panel forward.
  if (play && app.playListCount > firstNew) PlayGivenEntry(firstNew);
  UpdateTransportButtons();
}

BOOL DropFiles(HDROP drop) {
  std::vector<std::string> paths;
  const UINT count = DragQueryFile(drop, 0xFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    std::string path(DragQueryFile(drop, i, nullptr, 0), '\0');
    DragQueryFile(drop, i, path.data(), static_cast<UINT>(path.size() + 1));
    paths.push_back(std::move(path));
  }
  DragFinish(drop);
  OpenGivenFiles(paths, false);
  return TRUE;
}

void BringPanelToFront() {
  if (app.hPanel == 0) return;
  // The program is an icon: opened as the user opens it.
  if (IsIconic(app.hRunningWnd)) SendMessage(app.hRunningWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  // A modal dialog that keeps the panel busy stays in front of it.
  BringWindowToTop(GetLastActivePopup(app.hPanel));
}
