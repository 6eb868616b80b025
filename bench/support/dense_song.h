// A generated song dense in events for the playback benchmarks: a conductor
// track with tempo segments and a text line per measure, and note tracks on
// their own channels with offset grids, so most event times are distinct.
// Knows the channel messages the song must produce, in the order the library
// merges its tracks, and the ideal time of every tick.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vellato::bench {

struct TempoSegment {
  int32_t startTick;
  uint32_t microsPerQuarter;
};

// A stretch of the song at one tempo, by its length.
struct TempoSpan {
  int32_t ticks;
  uint32_t microsPerQuarter;
};

struct ExpectedMessage {
  int32_t tick;
  uint8_t status;
  uint8_t data1;
  uint8_t data2;
};

struct DenseSong {
  uint16_t division = 0;
  int32_t endTick = 0;
  std::vector<TempoSegment> tempo;          // ascending, the first at tick 0
  std::vector<ExpectedMessage> expected;    // channel messages in merge order
  uint32_t dispatchedEvents = 0;            // every event the scheduler dispatches, metas included
  std::vector<uint8_t> bytes;               // the Standard MIDI File
};

// noteTracks tracks play a note every `step` ticks, released `step - 10` ticks later.
DenseSong makeDenseSong(uint16_t division, const std::vector<TempoSpan>& spans, int noteTracks,
                        int32_t step);

// The ideal time of a tick from the song's start, with the library's tick
// length: ((microseconds per quarter x 100) / percent) / division, truncated.
int64_t idealMicroseconds(const DenseSong& song, int32_t tick, int32_t percent = 100);

// Writes the bytes to a fresh temporary file and loads it into the library;
// false when it cannot. The file is removed again.
bool loadIntoLibrary(const DenseSong& song);

}  // namespace vellato::bench
