// A window's place on the screen in the profile's [Vellato] section: moved
// there when it opens, written at every move while it is not iconic.
#pragma once
#include "platform/types.h"

void RestorePlace(HWND window, const char* leftKey, const char* topKey);
void SavePlace(HWND window, const char* leftKey, const char* topKey);
