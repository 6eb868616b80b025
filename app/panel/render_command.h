// The panel's system-menu item "Render to WAV…": its command, below the
// system's own.
#pragma once
#include "platform/types.h"

inline constexpr UINT kRenderCommand = 0x0100;
inline constexpr const char* kRenderItemText = "Render to WAV\xE2\x80\xA6";
// Renders the loaded song into a file the user chooses; nothing while a song plays.
void RenderCommand();
// Greys the item while a song plays or none is loaded.
void EnableRenderCommand();
