// Files given to the program from outside its chooser: on the command line,
// by another copy of the program, dropped on the panel. Each is added as the
// chooser adds a confirmed file, and the first entry is loaded when the list
// was empty, as Open does.
#include <string>

#include "app/app.h"
#include "app/panel/panel.h"
#include "app/playlist/playlist.h"
#include "app/resources/resources.h"
#include "platform/ui/dialog.h"
#include "platform/ui/drop_files.h"
#include "platform/ui/window.h"

void AcceptDroppedFiles(HWND panel) {
  const std::string types = std::string(kMidiFilePatterns) + ";" + kSequenceFilePattern;
  DragAcceptFileTypes(panel, types.c_str());
}

void OpenGivenFiles(const std::vector<std::string>& paths, bool play) {
  if (app.hPanel == 0) return;
  const bool wasEmpty = app.playListCount == 0;
  AddedFiles added;
  bool any = false;
  for (const std::string& path : paths) any = added.addFile(path.c_str()) || any;
  if (any) FilesOpened(wasEmpty);
  added.tellRefusals(app.hPanel);
  UpdateTransportButtons();
  // The Play command as Skip posts it; while a song plays it would pause.
  if (play && app.playListCount > 0 && _TestPlay() == 0) PostMessage(app.hPanel, WM_COMMAND, kPlayButton, 0);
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
  BringWindowToTop(app.hPanel);
}
