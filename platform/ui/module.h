// Modules: the program's own instance and the libraries it loads by name.
//
// Failures. Nothing thrown ever leaves these functions. LoadLibrary reports a
// failure as a number below 32 (2: file not found); the others return 0.
#pragma once
#include "platform/platform_api.h"
#include "platform/types.h"

VELLATO_BEGIN_C

// The instance handle that main() gives the program.
VELLATO_PLATFORM_API HINSTANCE GetProgramInstance(void);
// Whether another copy of the program runs for the same user: 0 when none
// does (this copy then holds a lock on "<programName>.lock" in
// $XDG_RUNTIME_DIR, else in the state folder, which the system releases when
// the process ends), else the other copy's instance handle. A lock that
// cannot be taken for another reason counts as no other copy.
VELLATO_PLATFORM_API HINSTANCE GetPreviousInstance(LPCSTR programName);
// Only the custom-control library ("bwcc.dll", any case, any folder) exists,
// and only when the front-end draws its controls; otherwise the result is an
// error number below 32 (2: file not found).
VELLATO_PLATFORM_API HINSTANCE LoadLibrary(LPCSTR name);
VELLATO_PLATFORM_API void FreeLibrary(HINSTANCE module);
// How many times the module is in use: loads of a library, 1 for the
// program's instance (one copy runs per process), else 0.
VELLATO_PLATFORM_API int16_t GetModuleUsage(HINSTANCE module);

VELLATO_END_C
