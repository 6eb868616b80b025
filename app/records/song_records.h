// The loaded song's records as the library keeps them: one per chunk, each
// with its sixteen channels' settings, changed in place while the song may
// be playing.
#pragma once
#include <stdint.h>

#include "library/tonekit.h"

// Chunk c's record while a song is loaded, else null.
ChunkRecord* SongRecord(int16_t chunk);
// The record's selected channel (the library rewrites it during play):
// 0..15, or -1 when the record holds no channel number.
int16_t SelectedChannel(ChunkRecord& record);
// Where channel `channel` plays: its re-mapping, else itself (a re-mapping
// outside 0..15 counts as none, as the library plays it).
int16_t OutputChannel(const ChannelSettings& settings, int16_t channel);
