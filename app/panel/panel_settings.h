// The panel's settings controls: volume and its presets, tempo, transpose,
// the position bar.
#pragma once
#include <stdint.h>

#include "platform/types.h"

void SetPanelVolume(int16_t volume);
void LoadVolumePresets();
void ShowVolumeModeStatus();
// A spin or the position bar: scroll code, thumb position, the bar's control ID.
void PanelScroll(WORD code, int16_t position, int16_t barId);
// The preset radio buttons and the Preset button.
void PresetCommand(int16_t id);
