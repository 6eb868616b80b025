// The song's place as the views follow it.
#pragma once
#include <stdint.h>

// The song's place as the panel shows it: the clock's tick while a song
// plays or is paused, else the start of the current measure.
int32_t PanelPositionTick();
