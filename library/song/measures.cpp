#include "library/song/measures.h"

#include <algorithm>
#include <cstdint>

#include "library/clock/tick_clock.h"
#include "library/clock/timer.h"
#include "library/frame/control_window.h"
#include "library/frame/library_lock.h"
#include "library/song/song_model.h"
#include "library/tonekit.h"

namespace tonekit {
namespace {

constexpr TimeSigEntry kDefaultEntry{4, 2, 0, 1};
// 4/4 at the 120 ticks per quarter note that the tempo code puts in for a division of 0.
constexpr int16_t kLastResortLength = 480;

struct Measures {
  // Entries 0..count-1 are in use; entry 0 is always the default; count <= kTimeSigSlots.
  TimeSigEntry table[kTimeSigSlots] = {kDefaultEntry};
  int16_t count = 1;
  int16_t beatsPerMeasure = 4;
  int16_t unitPower = 2;
  int16_t currentMeasure = 0;
  MeasureOrigin origin{0, 1};
};

Measures state;

// A 32-bit difference wraps instead of overflowing (the tick before tick
// INT32_MIN is the largest one).
int32_t wrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// The length rule in 16-bit arithmetic, before any fallback.
int16_t rawMeasureLength(int16_t division, int16_t beats, int16_t unitPower) {
  const auto product = static_cast<int16_t>(division * beats);
  switch (unitPower) {
    case 1:
      return static_cast<int16_t>(product * 2);
    case 3:
      return static_cast<int16_t>(product / 2);
    case 4:
      return static_cast<int16_t>(product / 4);
    case 5:
      return static_cast<int16_t>(product / 8);
    default:
      return product;
  }
}

// The measure length of the signature in force.
int16_t currentLength() { return measureLength(song().division, state.beatsPerMeasure, state.unitPower); }

// A measure number worked out wide, kept within 16 bits: a song too long
// for them ends at the largest measure rather than wrapping to a negative one.
int16_t saturatedMeasure(int64_t measure) {
  return static_cast<int16_t>(std::clamp<int64_t>(measure, INT16_MIN, INT16_MAX));
}

// `length` is at least 1 (measureLength never gives less).
int16_t quotientToMeasure(int16_t firstMeasure, int64_t ticks, int16_t length) {
  return saturatedMeasure(firstMeasure + ticks / length);
}

void setMeasureLength(int16_t beats, int16_t unitPower) {
  const int32_t originTick = wrapSub(ticksNow(), 1);
  state.origin = {originTick, ticksToMeasure(originTick)};
  state.beatsPerMeasure = beats;
  state.unitPower = unitPower;
  const uint16_t denominator = signatureDenominator(unitPower);
  postControlCommand(TONEKIT_TIME_SIGNATURE_NOTICE, TONEKIT_NOTICE_LPARAM(static_cast<WORD>(beats), denominator));
}

}  // namespace

int16_t measureLength(int16_t division, int16_t beats, int16_t unitPower) {
  const int16_t length = rawMeasureLength(division, beats, unitPower);
  if (length >= 1) return length;
  const int16_t fallback = rawMeasureLength(division, kDefaultEntry.beats, kDefaultEntry.unitPower);
  return fallback >= 1 ? fallback : kLastResortLength;
}

uint16_t signatureDenominator(int16_t unitPower) {
  if (unitPower < 0) return 1;
  if (unitPower >= 16) return 0;
  return static_cast<uint16_t>(1u << unitPower);
}

void resetTimeSignatures() {
  state.table[0] = kDefaultEntry;
  state.count = 1;
}

void addTimeSignatureAtLoad(int32_t tick, int16_t beats, int16_t unitPower) {
  // Past the table's room a signature still becomes current, as it does in play.
  const bool room = state.count < kTimeSigSlots;
  if (room) state.table[state.count] = {beats, unitPower, wrapSub(tick, 1), ticksToMeasure(tick)};
  _SetTicks(tick);
  setMeasureLength(beats, unitPower);
  if (room) ++state.count;
}

int16_t timeSigCount() { return state.count; }

const TimeSigEntry& timeSigEntry(int16_t index) { return state.table[index >= 0 && index < state.count ? index : 0]; }

int16_t ticksToMeasure(int32_t tick) {
  int16_t used = static_cast<int16_t>(state.count - 1);
  for (int16_t i = 0; i < state.count; ++i) {
    if (state.table[i].originTick >= tick) {
      used = i == 0 ? 0 : static_cast<int16_t>(i - 1);
      break;
    }
  }
  const TimeSigEntry& entry = state.table[used];
  return quotientToMeasure(entry.firstMeasure, int64_t{tick} - entry.originTick, currentLength());
}

int32_t measureToTicks(int16_t measure) {
  if (measure == 0) return 0;
  int16_t used = static_cast<int16_t>(state.count - 1);
  for (int16_t i = 0; i < state.count; ++i) {
    if (state.table[i].firstMeasure > measure) {
      used = i == 0 ? 0 : static_cast<int16_t>(i - 1);
      break;
    }
  }
  const TimeSigEntry& entry = state.table[used];
  const int16_t length = measureLength(song().division, entry.beats, entry.unitPower);
  // Wide, and kept within 32 bits, as the measure count is within 16.
  const int64_t tick = int64_t{entry.originTick} + int64_t{measure - entry.firstMeasure} * length;
  return static_cast<int32_t>(std::clamp<int64_t>(tick, INT32_MIN, INT32_MAX));
}

MeasureOrigin measureOrigin() { return state.origin; }

}  // namespace tonekit

using tonekit::state;

extern "C" void _ResetMeasures(void) {
  tonekit::locked([&] { state.origin = {0, 1}; });
}

extern "C" int16_t _SetMeasureLength(int16_t beats, int16_t unitPower) {
  return tonekit::locked(0, [&]() -> int16_t {
    tonekit::setMeasureLength(beats, unitPower);
    return 0;
  });
}

extern "C" int16_t _GetMeasureLength(void) {
  return tonekit::locked(0, [&]() -> int16_t { return tonekit::currentLength(); });
}

extern "C" int16_t _GetNumMeasures(void) {
  return tonekit::locked(0, [&]() -> int16_t {
    const tonekit::TimeSigEntry& last = state.table[state.count - 1];
    const int16_t length = tonekit::currentLength();
    // Wide: an end near 2^31 ticks would overflow 32 bits before the division.
    const int64_t span = int64_t{tonekit::song().songEndTick} - last.originTick + length - 1;
    return tonekit::saturatedMeasure(last.firstMeasure + span / length);
  });
}

extern "C" int16_t _TicksToMeasure(int32_t tick) {
  return tonekit::locked(0, [&]() -> int16_t { return tonekit::ticksToMeasure(tick); });
}

extern "C" int32_t _MeasureToTicks(int16_t measure) {
  return tonekit::locked(0, [&]() -> int32_t { return tonekit::measureToTicks(measure); });
}

extern "C" int16_t _GetCurrMeasure(void) { return tonekit::lockedGet(state.currentMeasure); }

extern "C" int16_t _SetCurrMeasure(int16_t measure) { return tonekit::lockedSet(state.currentMeasure, measure); }

extern "C" int16_t _GetBeatsMeasure(void) { return tonekit::lockedGet(state.beatsPerMeasure); }

extern "C" int16_t _SetBeatsMeasure(int16_t beats) { return tonekit::lockedSet(state.beatsPerMeasure, beats); }
