// The time-signature table and the current signature: converting ticks to
// measures and back. Callers hold the library lock.
#pragma once
#include <stdint.h>

namespace tonekit {

struct TimeSigEntry {
  int16_t beats;         // numerator
  int16_t unitPower;     // the beat unit as a power of two (2: a quarter note)
  int32_t originTick;    // one tick below the event's tick; 0 for the default entry
  int16_t firstMeasure;  // the measure that begins at originTick
};

// The default entry and at most 254 signatures from the file.
inline constexpr int16_t kTimeSigSlots = 255;

// One entry: the default 4/4 from tick 0, measure 1.
void resetTimeSignatures();
// A time-signature event met by the load scan at `tick`: added to the table
// while there is room, then made current (the clock is set to the tick).
void addTimeSignatureAtLoad(int32_t tick, int16_t beats, int16_t unitPower);
int16_t timeSigCount();
const TimeSigEntry& timeSigEntry(int16_t index);

// The measure length in ticks of `beats` with `unitPower` at `division`, in
// 16-bit arithmetic; never below 1: a length below 1 falls back to the default
// 4/4 at that division, and where that is below 1 too, to 480 (4/4 at 120).
int16_t measureLength(int16_t division, int16_t beats, int16_t unitPower);
// 2 to the power `unitPower` in 16-bit arithmetic (0 from 16 on).
uint16_t signatureDenominator(int16_t unitPower);

// The conversions behind _TicksToMeasure and _MeasureToTicks.
int16_t ticksToMeasure(int32_t tick);
int32_t measureToTicks(int16_t measure);

// Where the signature in force began: recorded by _SetMeasureLength and
// _ResetMeasures, apart from the tick clock.
struct MeasureOrigin {
  int32_t tick;
  int16_t measure;
};
MeasureOrigin measureOrigin();

}  // namespace tonekit
