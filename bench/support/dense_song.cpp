/*
 * Builds a dense benchmark song with PlacedEvents: tempo changes laid end to end from the spans, a
 * text line at every four-quarter measure, and per-track note grids offset by 15 ticks per track,
 * ending with one note whose release falls on the end tick.
 */
#include "bench/support/dense_song.h"

#include <string>

#include "bench/support/placed_events.h"

namespace vellato::bench {

BenchSong makeDenseSong(uint16_t division, const std::vector<TempoSpan>& spans, int noteTracks, int32_t step) {
  PlacedEvents events;
  int32_t end = 0;
  for (const TempoSpan& s : spans) {
    events.tempo(end, s.microsPerQuarter);
    end += s.ticks;
  }
  // Four quarters per measure; at division 480 the text lines land on ticks 0, 1920, 3840 and so
  // on.
  const int32_t measure = 4 * division;
  for (int32_t t = 0, n = 1; t < end; t += measure, ++n) events.text(t, ("Bar " + std::to_string(n)).c_str());
  for (int track = 1; track <= noteTracks; ++track) {
    const auto channel = static_cast<uint8_t>(track - 1);
    events.place(track, 0, {static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(track * 8)});
    int i = 0;
    // A note is placed only when its whole step fits before the end; track 3, for example, starts
    // at tick 30.
    for (int32_t t = 15 * (track - 1); t + step <= end; t += step, ++i) {
      const auto key = static_cast<uint8_t>(40 + 7 * track + i % 24);
      events.place(track, t, {static_cast<uint8_t>(0x90 | channel), key, static_cast<uint8_t>(64 + i % 32)});
      // The release comes 10 ticks before the track's next note-on, so the two never share a tick.
      events.place(track, t + step - 10, {static_cast<uint8_t>(0x80 | channel), key, 0});
      if (i % 4 == 0) events.place(track, t, {static_cast<uint8_t>(0xB0 | channel), 1, static_cast<uint8_t>(i % 128)});
    }
  }
  // The last message lies exactly at the end tick.
  events.place(1, end - 20, {0x90, 100, 90});
  events.place(1, end, {0x80, 100, 0});
  return events.song(division, end);
}

}  // namespace vellato::bench
