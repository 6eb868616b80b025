#include "library/song/tempo.h"

#include <cstdio>

#include "library/clock/timer.h"
#include "library/frame/library_lock.h"
#include "library/song/song_model.h"
#include "library/tonekit.h"

namespace tonekit {
namespace {

// The unscaled tempo of the last accepted beat interval, saturated to 16 bits; 0 before the first.
int16_t tempoBpm = 0;
// Speed in percent of the tempo; stored as given, and while it is below 1 every new tempo is refused.
int16_t tempoPercent = 100;

constexpr int16_t kDefaultDivision = 120;
constexpr int16_t kSlowestBpm = 3;
constexpr ExactTickLength kUnplayable{0, 1};

// The tick length in force in whole ms, at least 1.
int16_t wholeMs(int32_t tickLength) {
  int32_t ms = tickLength / 1000;
  if (ms < 1) return 1;
  return ms > INT16_MAX ? INT16_MAX : static_cast<int16_t>(ms);
}

// _SetBeatInterval; with `eventTick` the clock carries the time counted past
// that tick, else it re-bases at the current tick as _SetTicklen does.
int16_t applyBeatInterval(int32_t microsecondsPerQuarter, const int32_t* eventTick) {
  int16_t& division = song().division;
  if (division == 0) division = kDefaultDivision;
  const ExactTickLength exact = tickLengthFor(microsecondsPerQuarter, tempoPercent, division);
  const int32_t tickLength = wholeMicros(exact);
  // Refused: the tempo in force stays.
  if (tickLength < 1) return wholeMs(currentTickLength());
  const int16_t ms = wholeMs(tickLength);
  const ClockChange change;
  if (eventTick != nullptr) {
    changeTickLengthAt(*eventTick, tickLength, exact);
  } else {
    setTickLength(tickLength, exact);
  }
  const int32_t bpm = 60000000 / microsecondsPerQuarter;
  tempoBpm = bpm > INT16_MAX ? INT16_MAX : static_cast<int16_t>(bpm);
  if (_GetDebugFlag() != 0) {
    char line[64];
    std::snprintf(line, sizeof line, "SetTempo: BPM: %d, 1/4 = %d * %d mSec", tempoBpm, division, ms);
    _SetDebugMessage(-1, line);
  }
  return ms;
}

}  // namespace

ExactTickLength smpteTickLength(int16_t division, int16_t percent) {
  if (division >= 0 || percent < 1) return kUnplayable;
  // The high byte is minus the frames per second, the low byte ticks per frame.
  const int frames = -static_cast<int8_t>(static_cast<uint16_t>(division) >> 8);
  const int ticksPerFrame = static_cast<uint16_t>(division) & 0xFF;
  if (frames < 1 || ticksPerFrame < 1) return kUnplayable;
  // 10^8 us / (frames x ticks per frame x percent); 29 stands for 30 frames per
  // second drop-frame, 30000 frames in 1001 s: 10010000 / (3 x ticks x percent).
  // Both terms stay within the clock's 31 and 30 bits.
  const uint32_t perSecond = frames == 29 ? 3u : static_cast<uint32_t>(frames);
  return {frames == 29 ? 10010000u : 100000000u,
          perSecond * static_cast<uint32_t>(ticksPerFrame) * static_cast<uint32_t>(percent)};
}

ExactTickLength tickLengthFor(int32_t beatInterval, int16_t percent, int16_t division) {
  if (beatInterval < 1 || percent < 1) return kUnplayable;
  if (division < 0) return smpteTickLength(division, percent);
  if (division < 1) return kUnplayable;
  const int64_t scaled = static_cast<int64_t>(beatInterval) * 100;
  if (scaled > INT32_MAX) return kUnplayable;
  return {static_cast<uint32_t>(scaled), static_cast<uint32_t>(percent) * static_cast<uint32_t>(division)};
}

int32_t wholeMicros(ExactTickLength length) {
  if (length.denominator == 0) return 0;
  return static_cast<int32_t>(length.numerator / length.denominator);
}

int16_t setBeatIntervalAt(int32_t beatInterval, int32_t tick) { return applyBeatInterval(beatInterval, &tick); }

}  // namespace tonekit

extern "C" int32_t _BPMtouSec(int16_t bpm) {
  return tonekit::locked(0, [&]() -> int32_t { return bpm == 0 ? 0 : 60000000 / bpm; });
}

extern "C" int16_t _SetBeatInterval(int32_t microsecondsPerQuarter) {
  return tonekit::locked(0, [&]() -> int16_t { return tonekit::applyBeatInterval(microsecondsPerQuarter, nullptr); });
}

extern "C" int16_t _SetTempo(int16_t bpm) {
  return tonekit::locked(0, [&]() -> int16_t {
    // Slower than 3 bpm the interval times 100 leaves 31 bits.
    if (bpm < tonekit::kSlowestBpm) return tonekit::wholeMs(tonekit::currentTickLength());
    return _SetBeatInterval(_BPMtouSec(bpm));
  });
}

extern "C" int16_t _GetTempo(void) { return tonekit::lockedGet(tonekit::tempoBpm); }

extern "C" int16_t _GetTempoPercent(void) { return tonekit::lockedGet(tonekit::tempoPercent); }

extern "C" int16_t _SetTempoPercent(int16_t percent) { return tonekit::lockedSet(tonekit::tempoPercent, percent); }
