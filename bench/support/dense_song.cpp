#include "bench/support/dense_song.h"

#include <algorithm>
#include <string>

#include "support/smf_builder.h"

namespace vellato::bench {
namespace {

struct TimedEvent {
  int32_t tick;
  int track;
  int order;  // within its track
  std::vector<uint8_t> bytes;
  bool channel;
};

}  // namespace

BenchSong makeDenseSong(uint16_t division, const std::vector<TempoSpan>& spans, int noteTracks, int32_t step) {
  BenchSong song;
  song.division = division;
  std::vector<TimedEvent> events;
  std::vector<int> counts(static_cast<size_t>(noteTracks) + 1, 0);
  auto add = [&](int track, int32_t tick, std::vector<uint8_t> bytes, bool channel) {
    events.push_back({tick, track, counts[static_cast<size_t>(track)]++, std::move(bytes), channel});
  };

  int32_t tick = 0;
  for (const TempoSpan& s : spans) {
    song.tempo.push_back({tick, s.microsPerQuarter});
    const uint32_t u = s.microsPerQuarter;
    add(0, tick, {0xFF, 0x51, 3, static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u)},
        false);
    tick += s.ticks;
  }
  song.endTick = tick;
  const int32_t measure = 4 * division;
  for (int32_t t = 0, n = 1; t < song.endTick; t += measure, ++n) {
    const std::string text = "Bar " + std::to_string(n);
    std::vector<uint8_t> e = {0xFF, 0x01, static_cast<uint8_t>(text.size())};
    for (char c : text) e.push_back(static_cast<uint8_t>(c));
    add(0, t, e, false);
  }
  for (int track = 1; track <= noteTracks; ++track) {
    const auto channel = static_cast<uint8_t>(track - 1);
    add(track, 0, {static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(track * 8)}, true);
    int i = 0;
    for (int32_t t = 15 * (track - 1); t + step <= song.endTick; t += step, ++i) {
      const auto key = static_cast<uint8_t>(40 + 7 * track + i % 24);
      add(track, t, {static_cast<uint8_t>(0x90 | channel), key, static_cast<uint8_t>(64 + i % 32)}, true);
      add(track, t + step - 10, {static_cast<uint8_t>(0x80 | channel), key, 0}, true);
      if (i % 4 == 0) add(track, t, {static_cast<uint8_t>(0xB0 | channel), 1, static_cast<uint8_t>(i % 128)}, true);
    }
  }
  // The last message lies exactly at the end tick.
  add(1, song.endTick - 20, {0x90, 100, 90}, true);
  add(1, song.endTick, {0x80, 100, 0}, true);

  std::stable_sort(events.begin(), events.end(), [](const TimedEvent& a, const TimedEvent& b) {
    if (a.tick != b.tick) return a.tick < b.tick;
    if (a.track != b.track) return a.track < b.track;
    return a.order < b.order;
  });
  vellato::testing::SmfBuilder smf(1, division);
  std::vector<vellato::testing::TrackBuilder*> tracks;
  std::vector<int32_t> last(static_cast<size_t>(noteTracks) + 1, 0);
  for (int track = 0; track <= noteTracks; ++track) tracks.push_back(&smf.track());
  for (const TimedEvent& e : events) {
    const auto index = static_cast<size_t>(e.track);
    std::vector<uint8_t> raw = vellato::testing::vlq(static_cast<uint32_t>(e.tick - last[index]));
    raw.insert(raw.end(), e.bytes.begin(), e.bytes.end());
    tracks[index]->raw(raw);
    last[index] = e.tick;
    ++song.dispatchedEvents;
    if (e.channel) song.expected.push_back({e.tick, e.bytes[0], e.bytes[1], e.bytes.size() > 2 ? e.bytes[2] : uint8_t{0}});
  }
  for (int track = 0; track <= noteTracks; ++track) {
    tracks[static_cast<size_t>(track)]->endOfTrack(static_cast<uint32_t>(song.endTick - last[static_cast<size_t>(track)]));
    ++song.dispatchedEvents;
  }
  song.bytes = smf.bytes();
  return song;
}

}  // namespace vellato::bench
