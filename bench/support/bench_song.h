// A song as the player must sound it, for the playback benchmarks: its bytes,
// its tempo map, and the channel messages it must produce in the order the
// library merges its tracks, each with its tick, so that every message has the
// exact time of its tick on the tempo map.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vellato::bench {

struct TempoSegment {
  int32_t startTick;
  uint32_t microsPerQuarter;
};

struct ExpectedMessage {
  int32_t tick;
  uint8_t status;
  uint8_t data1;
  uint8_t data2;
};

struct BenchSong {
  uint16_t division = 0;
  int32_t endTick = 0;
  std::vector<TempoSegment> tempo;        // ascending, the first at tick 0
  std::vector<ExpectedMessage> expected;  // channel messages in merge order
  uint32_t dispatchedEvents = 0;          // every event the scheduler dispatches, metas included
  std::vector<uint8_t> bytes;             // the Standard MIDI File
};

// The exact time of a tick from the song's start in microseconds: ticks x
// microseconds per quarter x 100 / (percent x division), summed over the tempo
// changes, with no rounding along the way.
double exactMicroseconds(const BenchSong& song, int32_t tick, int32_t percent = 100);

// A Standard MIDI File with a division in ticks per quarter, read with the
// library's own event decoder (tracks in file order, events of one tick in
// track order, as the library merges them). Empty `expected` when it cannot
// be read or has an SMPTE division.
BenchSong songFromFile(const std::vector<uint8_t>& bytes);

// The same file with every delta time and the division multiplied by
// `factor`: the same music at a finer division.
std::vector<uint8_t> retimed(const std::vector<uint8_t>& bytes, uint16_t factor);

// Writes the bytes to a fresh temporary file and loads it into the library;
// false when it cannot. The file is removed again.
bool loadIntoLibrary(const BenchSong& song);

}  // namespace vellato::bench
