// Each play-list entry's saved settings: the low bytes of the library's
// records, kept in the entry's block while another song plays.
#pragma once
#include <stdint.h>

inline constexpr int16_t kMaxChannelEntries = 256;
inline constexpr int16_t kChunkSlots = 75;  // chunk numbers 0..74; 0 is the header

// One used channel of one track chunk: the low bytes of its ChannelSettings.
struct ChannelEntry {
  uint8_t chunkNo;    // 1..74
  uint8_t channelNo;  // 0..15
  uint8_t voice;      // 255: no program
  uint8_t override;
  uint8_t volume;
  uint8_t mute;
  int8_t transpose;
  int8_t xlate;  // -1: not re-mapped
  bool operator==(const ChannelEntry&) const = default;
};

// All zero until the entry is first saved. entryCount stays within
// 0..kMaxChannelEntries, whoever fills the record.
struct EntrySettings {
  uint16_t savedFlag;  // 1: holds saved settings
  int16_t savedChunks;
  int16_t savedTempoPercent;
  int16_t savedTempo;
  int16_t savedTranspose;
  int16_t savedVolume;
  uint16_t savedVolumeMode;
  uint16_t savedSeqMode;
  uint8_t savedChunkMute[kChunkSlots];
  int16_t entryCount;
  ChannelEntry entries[kMaxChannelEntries];
  // The entry's loop, first and last measure; both 0: none. Set by the loop
  // dialog and the sequence file, whether or not the rest is saved.
  int16_t loopFrom;
  int16_t loopTo;
  bool operator==(const EntrySettings&) const = default;
};

// The live settings of the loaded song into entry n; always 1. An entry
// whose song is not loaded (it could not be read) keeps what it holds.
int16_t CaptureEntrySettings(int16_t entry);
// Entry n's saved settings into the library and the panel; always 1. A saved
// value that the panel could not have set is not applied.
int16_t ApplyEntrySettings(int16_t entry);
// Entry n's loop into the library for the loaded song: false when the entry
// has none or the song cannot hold it (then the song has no loop).
bool ApplyEntryLoop(int16_t entry);
