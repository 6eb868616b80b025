// A window's place on the screen in the profile's [Vellato] section: moved
// there when it opens, written at every move while it is not iconic.
#pragma once
#include "platform/types.h"

void RestorePlace(HWND window, const char* leftKey, const char* topKey);
void SavePlace(HWND window, const char* leftKey, const char* topKey);
// The same for the size of a window the user may size: given it when it
// opens (none saved: the template's), written at every size change.
void RestoreSize(HWND window, const char* widthKey, const char* heightKey);
void SaveSize(HWND window, const char* widthKey, const char* heightKey);
