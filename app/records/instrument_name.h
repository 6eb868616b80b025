// A General MIDI program's name, as the program's string table spells it.
#pragma once
#include <stdint.h>

inline constexpr int16_t kNameBuffer = 63;
// Program p's name into `name` (empty for a negative p).
void InstrumentName(int16_t program, char (&name)[kNameBuffer]);
