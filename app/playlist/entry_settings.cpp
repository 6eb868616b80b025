// Each play-list entry's saved settings: taken from the library when its song
// is left, given back to the library when its song is loaded again.
#include <algorithm>
#include <cstdio>

#include "app/app.h"
#include "app/playlist/entry_settings.h"
#include "app/playlist/play_list.h"
#include "app/playlist/song_views.h"
#include "app/records/setting_ranges.h"
#include "app/records/song_records.h"
#include "app/resources/resources.h"
#include "platform/ui/dialog.h"

namespace {

// Below this the library's tempo arithmetic has nothing to play (an entry
// saved before its song was ever loaded carries 0): the tempo in force stays.
// Songs set any tempo above it, so the panel's own range does not apply.
constexpr int16_t kSlowestTempo = 3;

int16_t songChunks() { return std::min<int16_t>(app.loadedChunks, kChunkSlots); }

uint8_t lowByte(int16_t value) { return static_cast<uint8_t>(value & 0xFF); }

// The library's settings of one saved channel, or null when the song has no such channel.
ChannelSettings* savedChannel(const ChannelEntry& entry) {
  if (entry.chunkNo >= songChunks() || entry.channelNo > 15) return nullptr;
  ChunkRecord* chunk = app.chunkTableCopy[entry.chunkNo];
  return chunk != nullptr ? &chunk->channels[entry.channelNo] : nullptr;
}

void RestoreChannel(const ChannelEntry& entry) {
  ChannelSettings* s = savedChannel(entry);
  if (s == nullptr) return;
  s->voice = static_cast<int8_t>(entry.voice);
  s->override = entry.override;
  s->volume = entry.volume;
  s->mute = entry.mute;
  s->transpose = entry.transpose;
  s->xlate = entry.xlate;
  if (s->voice < 0 || s->voice > 127) return;
  // The device gets the saved program at once, on the channel it plays on.
  _SetVoice(OutputChannel(*s, entry.channelNo), s->voice);
}

bool IsChannelMode(uint16_t mode) { return mode == kBaseMode || mode == kExtendedMode || mode == kAllChannelsMode; }

// What a sequence file gives is applied only where the panel could have set
// it: a mode it does not know would mute channels while the status names
// another, a percentage past its arrows would run the song at a speed it
// cannot undo.
void RestoreSettings(const EntrySettings& saved) {
  if (saved.savedTempoPercent >= kMinTempoPercent && saved.savedTempoPercent <= kMaxTempoPercent) {
    _SetTempoPercent(saved.savedTempoPercent);
  }
  if (saved.savedTempo >= kSlowestTempo) _SetTempo(saved.savedTempo);
  _SetTranspose(std::clamp<int16_t>(saved.savedTranspose, -kMaxTranspose, kMaxTranspose));
  if (IsDlgButtonChecked(app.hPanel, kLockBox) != BST_CHECKED) {
    app.panelVolume = std::clamp<int16_t>(saved.savedVolume, 0, kMaxVolume);
  }
  if (saved.savedVolumeMode <= 1) _SetAbsVolume(static_cast<int16_t>(saved.savedVolumeMode));
  if (IsChannelMode(saved.savedSeqMode)) _SetConfigMode(static_cast<int16_t>(saved.savedSeqMode));
  const int16_t count = std::clamp<int16_t>(saved.entryCount, 0, kMaxChannelEntries);
  for (int16_t i = 0; i < count; ++i) RestoreChannel(saved.entries[i]);
}

}  // namespace

int16_t CaptureEntrySettings(int16_t entry) {
  // A song that was not read leaves nothing live of its own: what the entry
  // holds (perhaps from a sequence file) stays.
  if (app.loadedChunks <= 0) return 1;
  const LockedEntry saved(entry);
  if (!saved) return 1;
  saved->savedFlag = 1;
  saved->savedChunks = app.loadedChunks;
  saved->savedTempoPercent = _GetTempoPercent();
  saved->savedTempo = _GetTempo();
  saved->savedTranspose = _GetTranspose();
  saved->savedVolume = app.panelVolume;
  saved->savedVolumeMode = static_cast<uint16_t>(_GetAbsVolume());
  saved->savedSeqMode = static_cast<uint16_t>(_GetConfigMode());
  saved->entryCount = 0;
  int inUse = 0;
  for (int16_t c = 1; c < songChunks(); ++c) {
    const ChunkRecord* chunk = app.chunkTableCopy[c];
    if (chunk == nullptr) continue;
    saved->savedChunkMute[c] = lowByte(chunk->chunkMute);
    for (uint8_t ch = 0; ch < 16; ++ch) {
      const ChannelSettings& s = chunk->channels[ch];
      if (s.used == 0) continue;
      ++inUse;
      if (saved->entryCount == kMaxChannelEntries) continue;
      saved->entries[saved->entryCount++] = {static_cast<uint8_t>(c),
                                             ch,
                                             lowByte(s.voice),
                                             lowByte(s.override),
                                             lowByte(s.volume),
                                             lowByte(s.mute),
                                             static_cast<int8_t>(s.transpose),
                                             static_cast<int8_t>(s.xlate)};
    }
  }
  if (inUse > kMaxChannelEntries) {
    char line[96];
    std::snprintf(line, sizeof line, "Entry %d: %d track channels in use, the first %d saved", entry, inUse,
                  kMaxChannelEntries);
    _SetDebugMessage(-1, line);
  }
  return 1;
}

bool ApplyEntryLoop(int16_t entry) {
  const LockedEntry saved(entry);
  _SetLoop(0, 0);
  // From the loop's first measure's first tick to the first tick after its last.
  const bool looping =
      saved && app.loadedChunks > 0 && saved->loopFrom >= 1 && saved->loopTo >= saved->loopFrom &&
      saved->loopTo < INT16_MAX &&
      _SetLoop(_MeasureToTicks(saved->loopFrom), _MeasureToTicks(static_cast<int16_t>(saved->loopTo + 1))) == 1;
  if (const auto shown = SongViewsNow().loopShown; shown != nullptr) shown(looping);
  return looping;
}

int16_t ApplyEntrySettings(int16_t entry) {
  ApplyEntryLoop(entry);
  const LockedEntry saved(entry);
  if (!saved || saved->savedFlag != 1) return 1;
  if (saved->savedChunks == app.loadedChunks) RestoreSettings(*saved);
  _SetTempo(_GetTempo());
  if (const auto shown = SongViewsNow().settingsApplied; shown != nullptr) shown();
  return 1;
}
