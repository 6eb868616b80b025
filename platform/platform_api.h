// How the platform's headers mark what libvellato-platform.so exports; all
// else in it is hidden. The mark reads the same in the library and in its
// users, so that the typeinfo and vtables of the classes it exports are one
// across the program, libtonekit.so and the modules.
#pragma once

#if defined(__GNUC__)
#define VELLATO_PLATFORM_API __attribute__((visibility("default")))
#else
#define VELLATO_PLATFORM_API
#endif
