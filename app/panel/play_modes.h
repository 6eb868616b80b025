// The context menu's play modes: items with a check mark, kept in the
// profile, and where the list goes next under them.
#pragma once
#include <stdint.h>

#include "platform/types.h"

inline constexpr UINT kRepeatSongCommand = 0x0120;
inline constexpr UINT kRepeatListCommand = 0x0130;
inline constexpr UINT kShuffleCommand = 0x0140;
// The play modes' items, checked as the profile says.
void AppendPlayModeItems(HMENU menu);
// A play mode's item picked: TRUE when `command` was one.
BOOL PlayModeCommand(UINT command);
// A play mode on or off, as its item picked when it is not so already.
void SetPlayMode(UINT command, bool on);
// Where the list goes from the entry playing: the entry chosen while a song
// played, else the next (in the shuffled order when the list shuffles); -1
// past the list's end (or the round's).
int16_t NextEntry();
// Where the list starts again after its end: the first entry, or the first
// of a new shuffled round.
int16_t FirstEntry();
// The entry before the one playing (in the order played when the list
// shuffles); -1 at the first.
int16_t PreviousEntry();
// A song starts playing from entry n; the shuffle counts it as played.
void EntryStarted(int16_t entry);
// The play list was emptied.
void PlayOrderCleared();
