// The play list: its entries are the items of the panel's combo box 112,
// each item's data the handle of the entry's settings block; only
// play_list.cpp reaches them.
#pragma once
#include <stdint.h>

#include <string>

#include "app/playlist/entry_settings.h"
#include "platform/types.h"

// The most entries the play list holds.
inline constexpr int16_t kMaxPlayListEntries = 8192;

// Why the play list does not take a path.
enum class EntryRefusal {
  None,
  Full,       // it holds kMaxPlayListEntries entries already
  LineBreak,  // a sequence file would read the path back as another file's
  TooLong,    // PATH_MAX bytes or more
  NoMemory,   // no settings block or item is left
};

// Appends the path with a zero-filled settings block: 1, or 0 (nothing
// added, the reason in *why) when the play list refuses it.
int16_t AddPlayListEntry(const char* path, EntryRefusal* why = nullptr);
// Loads entry n (-1: the first, without saving the live settings back):
// 1 when loaded; 0 while a song plays (nothing done) or when there is no
// entry n (the song is closed).
int16_t SelectPlayListEntry(int16_t entry);
// Reads the song at `path` (fileNameBuffer, whose room ".mid" may be appended in): the
// chunk count from the library, or -1 when the file cannot be opened.
int16_t ReadSongFile(char* path);
// Frees every entry's block and empties the play list.
void ClearPlayList();
// Entry n's path (empty when there is no entry n).
std::string EntryPath(int16_t entry);
// Entry n's path into fileNameBuffer, as loading it does (empty when there is no entry n).
void CopyEntryPath(int16_t entry);
// The entry chosen in the play list's box; -1 for none.
int16_t ChosenPlayListEntry();

// The settings block of play-list entry `entry`, locked while the object
// lives; false when the entry has none.
class LockedEntry {
 public:
  explicit LockedEntry(int16_t entry);
  ~LockedEntry();
  LockedEntry(const LockedEntry&) = delete;
  LockedEntry& operator=(const LockedEntry&) = delete;
  explicit operator bool() const { return settings_ != nullptr; }
  EntrySettings& operator*() const { return *settings_; }
  EntrySettings* operator->() const { return settings_; }

 private:
  HGLOBAL block_;
  EntrySettings* settings_;
};
