// "Loop Measures…" in the panel's context menu: the loaded entry's loop in a dialog.
#pragma once
#include "platform/types.h"

inline constexpr UINT kLoopCommand = 0x0150;
inline constexpr const char* kLoopItemText = "Loop &Measures\xE2\x80\xA6";
void LoopCommand();
// Checks the item while the loaded song loops; greys it while none is loaded.
void ShowLoopCheck(bool looping);
