// The play list: its entries in the panel's combo box 112, each item's data
// the handle of its settings block, and the loading of one entry into the
// library with the settings of the song that is left saved into its entry.
#include <cstring>
#include <string>

#include "app/app.h"
#include "app/dialogs/dialogs.h"
#include "app/panel/panel.h"
#include "app/playlist/playlist.h"
#include "app/resources/resources.h"
#include "platform/memory/global_memory.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

namespace {

LRESULT playList(UINT msg, WPARAM wParam, LPARAM lParam) {
  return SendDlgItemMessage(app.hPanel, kPlayList, msg, wParam, lParam);
}

void ShowFileCaption() {
  const std::string caption = std::string(kCaptionPrefix) + app.fileNameBuffer;
  SetWindowText(app.hPanel, caption.c_str());
  SetWindowText(app.hRunningWnd, caption.c_str());
}

}  // namespace

void CopyEntryPath(int16_t entry) {
  app.fileNameBuffer[0] = '\0';
  const LRESULT length = playList(CB_GETLBTEXTLEN, static_cast<WPARAM>(entry), 0);
  if (length < 0 || static_cast<size_t>(length) >= sizeof app.fileNameBuffer) return;
  playList(CB_GETLBTEXT, static_cast<WPARAM>(entry), PointerParam(app.fileNameBuffer));
}

int16_t AddPlayListEntry(const char* path) {
  // A longer path could not be loaded through fileNameBuffer.
  if (path == nullptr || std::strlen(path) >= sizeof app.fileNameBuffer) return 0;
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(EntrySettings));
  if (block == 0) return 0;
  const LRESULT item = playList(CB_ADDSTRING, 0, PointerParam(path));
  if (item < 0) {
    GlobalFree(block);
    return 0;
  }
  playList(CB_SETITEMDATA, static_cast<WPARAM>(item), block);
  ++app.playListCount;
  return 1;
}

void ClearPlayList() {
  const auto count = static_cast<int16_t>(playList(CB_GETCOUNT, 0, 0));
  for (int16_t i = 0; i < count; ++i) {
    GlobalFree(static_cast<HGLOBAL>(playList(CB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
  }
  playList(CB_RESETCONTENT, 0, 0);
}

int16_t SelectPlayListEntry(int16_t entry) {
  if (_TestPlay() != 0) return 0;
  if (app.settingsEntry != -1 && entry != -1) CaptureEntrySettings(app.settingsEntry);
  if (entry == -1) entry = 0;  // the live settings are not saved back
  app.settingsEntry = -1;
  _CloseMid();
  app.loadedChunks = 0;
  if (entry >= app.playListCount) return 0;

  CopyEntryPath(entry);
  playList(CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
  app.currentEntry = entry;
  ShowFileCaption();
  app.loadedChunks = ReadSongFile(app.fileNameBuffer);
  if (app.loadedChunks < 2) ClearSongDisplay();  // the header at most: no song
  SetDlgItemText(app.hPanel, kCloseButton, "C&lose");
  for (int16_t chunk = 0; chunk < app.loadedChunks; ++chunk) _OpenChunk(chunk);
  _CopyChunkTable(app.chunkTableCopy);
  app.settingsEntry = entry;
  ApplyEntrySettings(entry);
  RefreshTrackDialog(-1);
  EnableRenderCommand();
  PlayerSongLoaded();
  return 1;
}

int16_t ReadSongFile(char* path) {
  HFILE file = _lopen(path, OF_READ);
  if (file == HFILE_ERROR) {
    // A name given without its extension.
    const size_t length = std::strlen(path);
    constexpr char kExtension[] = ".mid";
    if (length + sizeof kExtension > sizeof app.fileNameBuffer) return -1;
    std::memcpy(path + length, kExtension, sizeof kExtension);
    file = _lopen(path, OF_READ);
    if (file == HFILE_ERROR) return -1;
  }
  const int16_t chunks = _ReadMid(file);
  _lclose(file);
  ResetSongDisplay();
  return chunks;
}
