// The user profile: one INI file ($VELLATO_PROFILE, else
// $XDG_CONFIG_HOME/vellato/vellato.ini), sections and keys case-insensitive.
//
// Failures. Nothing thrown ever leaves these functions. A profile that is
// missing or cannot be read reads as empty: the getters give the caller's
// default. A write that fails returns FALSE and leaves the file as it was.
#pragma once
#include "platform/platform_api.h"
#include "platform/types.h"

VELLATO_BEGIN_C

VELLATO_PLATFORM_API UINT GetProfileInt(LPCSTR section, LPCSTR key, int16_t defaultValue);
VELLATO_PLATFORM_API int16_t GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                                              int16_t size);
VELLATO_PLATFORM_API BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);
VELLATO_PLATFORM_API UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int16_t defaultValue, LPCSTR file);
VELLATO_PLATFORM_API int16_t GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                                                     int16_t size, LPCSTR file);
VELLATO_PLATFORM_API BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);

VELLATO_END_C
