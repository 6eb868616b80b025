// The text lines: text events and the library's debug lines, formatted at the
// current position and stored in the ring for the control panel's list. The
// debug switch: while it is non-zero the library writes debug lines and text
// lines carry the long format.
#pragma once
#include <stdint.h>

namespace tonekit {

int16_t debugFlag();

// Formats a debug line (printf-style, cut at 129 characters) and stores it for
// `chunk` (-1: no chunk), only while the switch is on.
void debugLine(int16_t chunk, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace tonekit
