// The track control and voice selection dialogs, modeless, owned by the panel.
// Both change the loaded song's records in place while it may be playing.
#pragma once
#include <stdint.h>

#include "library/tonekit.h"
#include "platform/types.h"

// --- Track control dialog ---------------------------------------------------

// Opens the track dialog, or brings it back: 1 when it exists afterwards.
BOOL ShowTrackDialog();
// Shows the overview (-1) or channel 0..15 of the current track: 0 when done
// or when there is no dialog, 1 for any other channel.
int16_t RefreshTrackDialog(int16_t channel);
BOOL TrackDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// --- Voice selection dialog -------------------------------------------------

// Opens the voice dialog, or brings it back: 1 when it exists afterwards.
BOOL ShowVoiceDialog();
// Shows program p (negative: none) in both lists: 0 when there is no dialog, else 1.
int16_t ShowVoice(int16_t program);
// Program p (0..127) becomes the selected channel's of chunk c, overriding
// the track's own program changes, and is sent at once: returns p.
int16_t SetChannelVoice(int16_t chunk, int16_t program);
BOOL VoiceDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// --- What both dialogs share ------------------------------------------------

// A modeless dialog owned by the panel, whose handle is `handle`: restored
// and brought to the top when it exists, else made from the template (the
// handle 0 when that fails). 1 when it exists afterwards.
BOOL ShowPanelDialog(HWND& handle, UINT resource, DLGPROC procedure);

// Chunk c's record while a song is loaded, else null.
ChunkRecord* SongRecord(int16_t chunk);
// The record's selected channel (the library rewrites it during play):
// 0..15, or -1 when the record holds no channel number.
int16_t SelectedChannel(ChunkRecord& record);
// Where channel `channel` plays: its re-mapping, else itself (a re-mapping
// outside 0..15 counts as none, as the library plays it).
int16_t OutputChannel(const ChannelSettings& settings, int16_t channel);
// One 16-bit store the timer thread may read at the same moment.
void StoreShared(int16_t& field, int16_t value);
// Program p's name into `name` (empty for a negative p).
inline constexpr int16_t kNameBuffer = 63;
void InstrumentName(int16_t program, char (&name)[kNameBuffer]);
