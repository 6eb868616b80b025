// A song written from events placed by absolute tick on numbered tracks, for
// the benchmarks' generated songs: each track's events in tick order, those
// of one tick in the order they were placed, every track ended at `endTick`.
#pragma once
#include <cstdint>
#include <vector>

#include "bench/support/bench_song.h"

namespace vellato::bench {

class PlacedEvents {
 public:
  // The event's bytes as they stand in the file after the delta time (a
  // channel message, or 0xFF, type, length and data).
  void place(int track, int32_t tick, std::vector<uint8_t> bytes);
  void tempo(int32_t tick, uint32_t microsPerQuarter);
  void text(int32_t tick, const char* text);

  // A format 1 file of all the tracks placed (0 up to the highest), read back
  // as a BenchSong.
  BenchSong song(uint16_t division, int32_t endTick) const;

 private:
  struct Placed {
    int32_t tick;
    int track;
    int order;
    std::vector<uint8_t> bytes;
  };
  std::vector<Placed> events_;
};

}  // namespace vellato::bench
