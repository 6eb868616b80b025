// The ranges of the settings a song plays with, as the panel's controls
// allow them; a saved entry's settings are held to them too.
#pragma once
#include <stdint.h>

inline constexpr int16_t kMinTempoPercent = 10;
inline constexpr int16_t kMaxTempoPercent = 300;
inline constexpr int16_t kMaxTranspose = 24;
inline constexpr int16_t kMaxVolume = 127;
