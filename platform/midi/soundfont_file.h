// Which SoundFont the built-in synthesizer loads, and whether a file is one.
#pragma once
#include <string>

#include "platform/platform_api.h"

namespace vellato::midi {

// The system's General MIDI SoundFont: default-GM.sf2 (the distribution's
// choice, often FluidR3), else TimGM6mb.sf2; empty when neither is there.
VELLATO_PLATFORM_API std::string systemSoundFont();

// The SoundFont to load: `chosen` when not empty (a choice for this process,
// such as tkplay's --soundfont), else $VELLATO_SOUNDFONT, else the profile's
// [Vellato] SoundFont, else systemSoundFont().
VELLATO_PLATFORM_API std::string soundFontToLoad(const std::string& chosen);

// Whether path is a regular file that begins as a SoundFont does (a RIFF
// file of the form "sfbk", .sf2 or .sf3). Reads 12 bytes and never waits on a
// FIFO or a device; whether the rest of the file is usable only loading shows.
VELLATO_PLATFORM_API bool hasSoundFontForm(const std::string& path);

// The name a user knows a SoundFont by: the file's name without its folder.
std::string soundFontName(const std::string& path);

}  // namespace vellato::midi
