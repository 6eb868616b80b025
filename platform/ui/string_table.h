// String resources: the program registers its string table, LoadString reads it.
//
// Failures. Nothing thrown ever leaves these functions: RegisterStringTable
// returns FALSE and LoadString 0 (an empty text).
#pragma once
#include "platform/platform_api.h"
#include "platform/types.h"

VELLATO_BEGIN_C

typedef struct STRINGRESOURCE {
  UINT id;
  LPCSTR text;
} STRINGRESOURCE;

// The entries stay the caller's and must outlive every LoadString. A second
// table for the same instance replaces the first.
VELLATO_PLATFORM_API BOOL RegisterStringTable(HINSTANCE instance, const STRINGRESOURCE* entries, UINT count);
// Copies at most bufferMax - 1 characters and a terminator; returns the
// number copied, 0 when the string does not exist.
VELLATO_PLATFORM_API int16_t LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int16_t bufferMax);

VELLATO_END_C
