// A generated song dense in events for the playback benchmarks: a conductor
// track with tempo segments and a text line per measure, and note tracks on
// their own channels with offset grids, so most event times are distinct.
#pragma once
#include <cstdint>
#include <vector>

#include "bench/support/bench_song.h"

namespace vellato::bench {

// A stretch of the song at one tempo, by its length.
struct TempoSpan {
  int32_t ticks;
  uint32_t microsPerQuarter;
};

// noteTracks tracks play a note every `step` ticks, released `step - 10` ticks later.
BenchSong makeDenseSong(uint16_t division, const std::vector<TempoSpan>& spans, int noteTracks, int32_t step);

}  // namespace vellato::bench
