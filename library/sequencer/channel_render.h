// Rendering one channel message through the mixer settings to the output.
// Callers hold the library lock.
#pragma once
#include <stdint.h>

#include "library/tonekit.h"

namespace tonekit {

// LoopCatchUp is CatchUp at a loop's return, where the texts before the loop
// were listed already.
enum class DispatchMode { Sounding, CatchUp, LoopCatchUp };

// The velocity (or, with `pressure`, the key pressure) to send for data byte
// `value`: master then channel scaling in signed 16-bit products, each divided
// by 100 toward zero, at most 127. A value the arithmetic makes negative (a
// negative volume) is sent as 0, so no data byte ever has its top bit set.
int16_t scaledVelocity(uint8_t value, int16_t masterVolume, int16_t absVolume, int16_t channelVolume, bool pressure);

// Sends the chunk's pending channel message (status below 0xF0) as the mixer
// settings say; in catch-up mode only controllers, programs and pitch bends.
void RenderChannelEvent(int16_t chunk, ChunkRecord& record, DispatchMode mode);

}  // namespace tonekit
