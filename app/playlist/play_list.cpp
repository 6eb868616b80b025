// The play list: its entries in the panel's combo box 112, each item's data
// the handle of its settings block, and the loading of one entry into the
// library with the settings of the song that is left saved into its entry.
// Nothing else reaches the box or the blocks.
#include <cstring>
#include <string>

#include "app/app.h"
#include "app/playlist/entry_settings.h"
#include "app/playlist/loaded_song.h"
#include "app/playlist/play_list.h"
#include "app/playlist/play_list_sink.h"
#include "app/playlist/sequence_file.h"
#include "app/playlist/song_views.h"
#include "app/resources/resources.h"
#include "platform/files/file.h"
#include "platform/files/user_file.h"
#include "platform/memory/global_memory.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

namespace {

// Every message to combo box 112 goes through here.
LRESULT playList(UINT msg, WPARAM wParam, LPARAM lParam) {
  return SendDlgItemMessage(app.hPanel, kPlayList, msg, wParam, lParam);
}

// The caption is set on both the panel and the running window.
void ShowFileCaption() {
  const std::string caption = std::string(kCaptionPrefix) + app.fileNameBuffer;
  SetWindowText(app.hPanel, caption.c_str());
  SetWindowText(app.hRunningWnd, caption.c_str());
}

void Tell(void (*view)()) {
  if (view != nullptr) view();
}

// Length is tested first, so a null or overlong path is never passed on. Full is tested last, so a
// path that is too long is reported as too long even when the list is full.
EntryRefusal RefusalOf(const char* path) {
  if (path == nullptr || std::strlen(path) >= sizeof app.fileNameBuffer) return EntryRefusal::TooLong;
  if (!SequencePathKept(path)) return EntryRefusal::LineBreak;
  if (app.playListCount >= kMaxPlayListEntries) return EntryRefusal::Full;
  return EntryRefusal::None;
}

}  // namespace

std::string EntryPath(int16_t entry) {
  const LRESULT length = playList(CB_GETLBTEXTLEN, static_cast<WPARAM>(entry), 0);
  // A missing entry gives a negative length and an empty item gives 0; both give an empty path.
  if (length <= 0) return {};
  std::string path(static_cast<size_t>(length), '\0');
  playList(CB_GETLBTEXT, static_cast<WPARAM>(entry), PointerParam(path.data()));
  return path;
}

void CopyEntryPath(int16_t entry) {
  app.fileNameBuffer[0] = '\0';
  const LRESULT length = playList(CB_GETLBTEXTLEN, static_cast<WPARAM>(entry), 0);
  // An item too long for fileNameBuffer leaves it empty rather than writing past its end.
  if (length < 0 || static_cast<size_t>(length) >= sizeof app.fileNameBuffer) return;
  playList(CB_GETLBTEXT, static_cast<WPARAM>(entry), PointerParam(app.fileNameBuffer));
}

int16_t ChosenPlayListEntry() { return static_cast<int16_t>(playList(CB_GETCURSEL, 0, 0)); }

int16_t AddPlayListEntry(const char* path, EntryRefusal* why) {
  EntryRefusal refusal = RefusalOf(path);
  if (refusal == EntryRefusal::None) {
    // The zeroed block reads as nothing saved (savedFlag 0) and no loop (loopFrom and loopTo both
    // 0).
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(EntrySettings));
    // The item is added only once its block exists. If either step fails, the block is freed and
    // the refusal is NoMemory.
    const LRESULT item = block != 0 ? playList(CB_ADDSTRING, 0, PointerParam(path)) : -1;
    if (item >= 0) {
      playList(CB_SETITEMDATA, static_cast<WPARAM>(item), block);
      // playListCount rises with each item; RefusalOf tests Full against it.
      ++app.playListCount;
    } else {
      if (block != 0) GlobalFree(block);
      refusal = EntryRefusal::NoMemory;
    }
  }
  if (why != nullptr) *why = refusal;
  return refusal == EntryRefusal::None ? 1 : 0;
}

void ClearPlayList() {
  const auto count = static_cast<int16_t>(playList(CB_GETCOUNT, 0, 0));
  for (int16_t i = 0; i < count; ++i) {
    // Each block is freed before the reset, which drops the items but not the memory their data
    // points to.
    GlobalFree(static_cast<HGLOBAL>(playList(CB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
  }
  playList(CB_RESETCONTENT, 0, 0);
  app.playListCount = 0;
  Tell(SongViewsNow().listCleared);
}

// For a negative entry nothing is locked. A zero handle makes GlobalLock fail, and the object then
// tests false.
LockedEntry::LockedEntry(int16_t entry)
    : block_(static_cast<HGLOBAL>(playList(CB_GETITEMDATA, static_cast<WPARAM>(entry), 0))),
      settings_(entry >= 0 ? static_cast<EntrySettings*>(GlobalLock(block_)) : nullptr) {}

LockedEntry::~LockedEntry() {
  if (settings_ != nullptr) GlobalUnlock(block_);
}

// The entry at playListCount - 1 is taken as the one just added. emplace drops the previous
// section's lock, and this lock lasts until the next section or the sink's end. savedFlag 1 has
// ApplyEntrySettings restore what the section fills in.
EntrySettings* PlayListSink::openSection(const char* path) {
  if (!added_.addEntry(path)) return nullptr;
  locked_.emplace(static_cast<int16_t>(app.playListCount - 1));
  if (!*locked_) return nullptr;
  (*locked_)->savedFlag = 1;
  return &**locked_;
}

// Order matters here. The settings of the song being left go into its entry before _CloseMid, and
// settingsEntry stays -1 until the new song is open, so an early return captures nothing into the
// wrong entry.
int16_t SelectPlayListEntry(int16_t entry) {
  if (_TestPlay() != 0) return 0;
  if (app.settingsEntry != -1 && entry != -1) CaptureEntrySettings(app.settingsEntry);
  if (entry == -1) entry = 0;  // the live settings are not saved back
  app.settingsEntry = -1;
  _CloseMid();
  app.loadedChunks = 0;
  // An entry out of range leaves the song closed, with loadedChunks 0.
  if (entry >= app.playListCount) return 0;

  CopyEntryPath(entry);
  playList(CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
  app.currentEntry = entry;
  ShowFileCaption();
  // ReadSongFile may append ".mid" to fileNameBuffer after the caption has been shown. A result of
  // -1 also counts below 2, so the views hear noSong.
  app.loadedChunks = ReadSongFile(app.fileNameBuffer);
  if (app.loadedChunks < 2) Tell(SongViewsNow().noSong);  // the header at most: no song
  SetDlgItemText(app.hPanel, kCloseButton, "C&lose");
  // Every chunk is opened before the library's table is copied; savedChannel and
  // CaptureEntrySettings read the copy.
  for (int16_t chunk = 0; chunk < app.loadedChunks; ++chunk) _OpenChunk(chunk);
  _CopyChunkTable(app.chunkTableCopy);
  app.settingsEntry = entry;
  ApplyEntrySettings(entry);
  Tell(SongViewsNow().entryLoaded);
  LoadedSongChanged();
  return 1;
}

int16_t ReadSongFile(char* path) {
  HFILE file = vellato::files::openUserFile(path);
  if (file == HFILE_ERROR) {
    // A name given without its extension.
    const size_t length = std::strlen(path);
    constexpr char kExtension[] = ".mid";
    // sizeof kExtension counts the ending zero (5 bytes), so the name's length plus 5 must fit in
    // the buffer.
    if (length + sizeof kExtension > sizeof app.fileNameBuffer) return -1;
    std::memcpy(path + length, kExtension, sizeof kExtension);
    file = vellato::files::openUserFile(path);
    if (file == HFILE_ERROR) return -1;
  }
  const int16_t chunks = _ReadMid(file);
  // The file is closed before the views hear that the song was read.
  _lclose(file);
  Tell(SongViewsNow().songRead);
  return chunks;
}
