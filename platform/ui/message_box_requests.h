// Message boxes asked for on other threads wait in fixed storage until the
// program's thread shows them. Internal to the platform.
#pragma once
#include "platform/types.h"

namespace vellato::platform {

// Any thread; copies the texts (cut to the storage's size), allocates nothing.
// False when the storage is full.
bool requestMessageBox(HWND owner, const char* text, const char* caption, UINT type);
// Program's thread: shows the waiting boxes, one after another.
void showRequestedMessageBoxes();
void dropRequestedMessageBoxes();

}  // namespace vellato::platform
