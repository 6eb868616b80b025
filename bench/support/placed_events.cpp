/*
 * Collects events with an absolute tick, a track number and a placement counter, and turns them
 * into a file only when song() is called. A copy of the events is sorted by track, then tick, then
 * placement. Each track's run is written with deltas from the previous event, and every track is
 * closed at endTick before the bytes are read back as a BenchSong. tempo and text place meta
 * events on track 0.
 */
#include "bench/support/placed_events.h"

#include <algorithm>
#include <cstring>

#include "support/smf_builder.h"

namespace vellato::bench {

void PlacedEvents::place(int track, int32_t tick, std::vector<uint8_t> bytes) {
  // order is the count of events placed before this one, so events at the same tick keep their
  // placement order in song().
  events_.push_back({tick, track, static_cast<int>(events_.size()), std::move(bytes)});
}

void PlacedEvents::tempo(int32_t tick, uint32_t u) {
  // Microseconds per quarter are written as three big-endian bytes, so only the low 24 bits of `u`
  // are kept.
  place(0, tick, {0xFF, 0x51, 3, static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u)});
}

void PlacedEvents::text(int32_t tick, const char* text) {
  const size_t length = std::strlen(text);
  // The length takes one byte, and the text is copied without its terminator.
  std::vector<uint8_t> e = {0xFF, 0x01, static_cast<uint8_t>(length)};
  e.insert(e.end(), text, text + length);
  place(0, tick, std::move(e));
}

BenchSong PlacedEvents::song(uint16_t division, int32_t endTick) const {
  std::vector<Placed> sorted = events_;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Placed& a, const Placed& b) {
    if (a.track != b.track) return a.track < b.track;
    if (a.tick != b.tick) return a.tick < b.tick;
    return a.order < b.order;
  });
  int tracks = 0;
  // tracks is one past the highest track number, so an unused number in between still gets a track
  // holding only its end at endTick (events on 0 and 2 give 3 tracks).
  for (const Placed& e : sorted) tracks = std::max(tracks, e.track + 1);
  vellato::testing::SmfBuilder smf(1, division);
  size_t next = 0;
  for (int track = 0; track < tracks; ++track) {
    auto& builder = smf.track();
    int32_t last = 0;
    // next carries on from the previous track, because the sort put each track's events in one
    // run.
    for (; next < sorted.size() && sorted[next].track == track; ++next) {
      // The delta is measured from the track's previous event: an event at 480 after one at 240
      // gets 240.
      std::vector<uint8_t> raw = vellato::testing::vlq(static_cast<uint32_t>(sorted[next].tick - last));
      raw.insert(raw.end(), sorted[next].bytes.begin(), sorted[next].bytes.end());
      builder.raw(raw);
      last = sorted[next].tick;
    }
    // endTick is expected to be at or after every tick placed on the track.
    builder.endOfTrack(static_cast<uint32_t>(endTick - last));
  }
  return songFromFile(smf.bytes());
}

}  // namespace vellato::bench
