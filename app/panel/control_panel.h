// The control panel: the program's main window.
#pragma once
#include "platform/types.h"

// Opens the panel (or restores it) and makes it the library's control
// window; 0 when it cannot be created.
BOOL ShowControlPanel();
// After a song was read: the length, the position and the position bar.
BOOL ResetSongDisplay();
// An entry without a song (its file could not be read, or holds no track):
// no length, and the position bar without a range.
void ClearSongDisplay();
BOOL MIDICONTROLDLGPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Saves the places of the windows, closes the help window and every dialog,
// then ends the program through the running window.
void EndProgram();
// What runs each time the panel is free again after a modal dialog (its
// owner enabled again); nothing until it is set.
void WhenPanelFree(void (*freed)());

// The context menu's windows beside the panel (app/views/): the lyrics and
// the channels.
inline constexpr UINT kLyricsCommand = 0x0160;
inline constexpr const char* kLyricsItemText = "&Lyrics";
inline constexpr UINT kChannelsCommand = 0x0170;
inline constexpr const char* kChannelsItemText = "&Channels";
