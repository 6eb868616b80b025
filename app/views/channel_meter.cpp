/*
 * Scales the velocity, capped at 127, down linearly over kMeterFallMs: velocity 100 at 300 ms
 * gives 50.
 */
#include "app/views/channel_meter.h"

int16_t MeterLevel(uint8_t velocity, uint32_t elapsedMs) {
  if (velocity == 0 || elapsedMs >= kMeterFallMs) return 0;
  const uint32_t v = velocity > 127 ? 127 : velocity;
  return static_cast<int16_t>(v * (kMeterFallMs - elapsedMs) / kMeterFallMs);
}
