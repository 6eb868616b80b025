/* How tonekit.h declares the library's functions: exported from
 * libtonekit.so when the library itself is built (everything else in it is
 * hidden), plain declarations for the programs that use it. */
#pragma once

#if defined(TONEKIT_BUILDING) && defined(__GNUC__)
#define TONEKIT_API __attribute__((visibility("default")))
#else
#define TONEKIT_API
#endif
