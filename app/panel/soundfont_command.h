// The panel's system-menu item "SoundFont…", beside "Render to WAV…":
// chooses the built-in synthesizer's SoundFont.
#pragma once
#include "platform/types.h"

inline constexpr UINT kSoundFontCommand = 0x0110;
inline constexpr const char* kSoundFontItemText = "SoundFont\xE2\x80\xA6";
void SoundFontCommand();
// Greys the item while a song plays or a SoundFont chosen still loads.
void EnableSoundFontCommand();
// A SoundFont chosen has loaded (kept in the profile) or failed (refused).
void FinishSoundFontChoice();
