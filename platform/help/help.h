// Help: the program's own HTML page, shown in a help window.
#pragma once
#include "platform/platform_api.h"
#include "platform/types.h"

VELLATO_BEGIN_C

#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_CONTENTS 0x0003
#define HELP_KEY 0x0101

// Registers the page that stands for a help file name (any folder, any case).
// The texts stay the caller's and must outlive the help window.
VELLATO_PLATFORM_API BOOL RegisterHelpFile(HINSTANCE instance, LPCSTR fileName, LPCSTR title, LPCSTR html);
// HELP_KEY: data is the address of a keyword; "contents" opens the page at
// its top, another keyword at the anchor of that name. HELP_CONTENTS opens
// the top, HELP_QUIT closes the help window. FALSE for a file nobody
// registered or another command.
VELLATO_PLATFORM_API BOOL WinHelp(HWND window, LPCSTR helpFile, UINT command, uintptr_t data);

VELLATO_END_C
