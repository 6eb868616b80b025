// Opening the MIDI output the panel plays on.
#pragma once
#include <stdint.h>

// _OpenMidi, and where the device cannot be opened a line on standard error
// that says which and why: the library's result.
int16_t OpenOutput(int16_t device);
