// What loading and unloading the library does.
#pragma once
#include "platform/types.h"

namespace tonekit {

// The registered number of MIDI_TIMER, set when the library is loaded; the
// program registers the same name and gets the same number.
UINT timerMessage();

}  // namespace tonekit
